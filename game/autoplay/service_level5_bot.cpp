// Bot for the step climb: watches the swinging needle on the gauge and presses while its pointer
// points at the green zone, once per swing, three times.
#include <cmath>

#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel5Bot : public LevelBot {
 public:
  /// The pointer counts as on the zone within this many degrees on the screen.
  static constexpr float kZoneDegrees = 4.0f;

  void play(BotContext& c) override {
    auto pivot = c.position("Needle"), tip = c.position("Pointer"), zone = c.position("Zone");
    if (!pivot || !tip || !zone) return;
    auto p = c.screenOf(*pivot), t = c.screenOf(*tip), z = c.screenOf(*zone);
    if (!p || !t || !z) return;
    const Vec2 a = *t - *p, b = *z - *p;
    if (glm::length(a) < 1 || glm::length(b) < 1) return;
    const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
    const bool swinging = lastTip_ && glm::length(*t - *lastTip_) > 0.01f;
    lastTip_ = t;
    note("watching the needle");
    if (c.busy() || !swinging || c.time() - pressedAt_ < 1.0 || degrees > kZoneDegrees) return;
    c.tap(Vec2(0.5f, 0.78f) * c.screen());
    pressedAt_ = c.time();
    ++presses_;
    note("pressed with the needle on the zone (" + std::to_string(presses_) + ")");
  }

 private:
  std::optional<Vec2> lastTip_;
  double pressedAt_ = -10;
  int presses_ = 0;
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel5Bot() { return std::make_unique<ServiceLevel5Bot>(); }

}  // namespace dw
