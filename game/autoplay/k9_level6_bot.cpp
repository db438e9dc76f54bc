// Bot for the gauge and the hold: presses once the swinging needle points into the green zone, then
// grabs the circle and shakes it to and fro every frame until the bar is full.
#include <cmath>

#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level6Bot : public LevelBot {
 public:
  /// The needle counts as in the zone within this many degrees of straight up.
  static constexpr float kZoneDegrees = 8.0f;

  void play(BotContext& c) override {
    if (!bitten_) {
      auto needle = c.euler("needle");
      if (!needle || c.busy()) return;
      float z = std::fmod(needle->z, 360.0f);
      if (z > 180.0f) z -= 360.0f;
      if (z < -180.0f) z += 360.0f;
      note("watching the needle");
      if (std::fabs(z) < kZoneDegrees) {
        c.tap(Vec2(0.5f, 0.62f) * c.screen());
        bitten_ = true;
        note("pressed with the needle in the zone");
      }
      return;
    }
    auto circle = c.screenPoint("circle");
    if (!circle) return;
    if (!grabbed_) {
      if (c.busy()) return;
      c.press(*circle);
      grab_ = *circle;
      grabbed_ = true;
      note("shaking the circle");
      return;
    }
    side_ = -side_;
    c.move(grab_ + Vec2(side_ * 0.08f * c.screen().x, 0));
  }

 private:
  bool bitten_ = false, grabbed_ = false;
  Vec2 grab_{0};
  float side_ = 1;
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level6Bot() { return std::make_unique<K9Level6Bot>(); }

}  // namespace dw
