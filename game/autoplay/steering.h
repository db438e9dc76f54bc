#pragma once
// Steering with an on-screen stick: press at an anchor and hold the finger off it in the direction
// the dog should go, as seen on the screen.
#include "game/autoplay/bot_context.h"

namespace dw {

class Steering {
 public:
  /// The stick is pressed at `anchor` (a fraction of the screen) and pulled `reach` screen widths.
  Steering(Vec2 anchor, float reach) : anchor_(anchor), reach_(reach) {}
  /// Pulls towards world point `target` from world point `from` (their screen points decide).
  void toward(BotContext& c, Vec3 from, Vec3 target);
  /// Pulls along a screen direction.
  void along(BotContext& c, Vec2 direction);
  /// Lets go.
  void letGo(BotContext& c);
  bool holding() const { return holding_; }

 private:
  Vec2 anchor_;
  float reach_;
  bool holding_ = false;
};

}  // namespace dw
