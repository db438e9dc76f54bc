/*
 * Turns a wanted direction into a stick drag: the first call only presses the anchor, and later
 * calls move the finger.
 */
#include "game/autoplay/steering.h"

namespace dw {

void Steering::toward(BotContext& c, Vec3 from, Vec3 target) {
  auto a = c.screenOf(from), b = c.screenOf(target);
  if (!a || !b) return;
  along(c, *b - *a);
}

void Steering::along(BotContext& c, Vec2 direction) {
  const Vec2 anchor = anchor_ * c.screen();
  if (!holding_) {
    c.press(anchor);
    holding_ = true;
    return;
  }
  // A direction this short cannot be normalized reliably, so the finger stays put.
  if (glm::length(direction) < 1e-3f) return;
  c.move(anchor + glm::normalize(direction) * reach_ * c.screen().x);
}

void Steering::letGo(BotContext& c) {
  if (!holding_) return;
  c.release(c.pointer());
  holding_ = false;
}

}  // namespace dw
