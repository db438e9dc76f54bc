// Bot for the stretch to the hand: once the circle shows, grabs it and pulls it steadily upwards,
// starting over from the circle should the finger reach the top of the screen first.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel6Bot : public LevelBot {
 public:
  /// How fast the finger goes up, in screen heights per second.
  static constexpr float kPullSpeed = 0.2f;

  void play(BotContext& c) override {
    auto circle = c.screenPoint("circle");
    if (!circle || c.busy()) return;
    if (!c.held()) {
      c.press(*circle);
      grab_ = *circle;
      since_ = c.time();
      note("pulling the circle up");
      return;
    }
    const float up = static_cast<float>(c.time() - since_) * kPullSpeed * c.screen().y;
    if (grab_.y + up > 0.95f * c.screen().y) {
      c.release(c.pointer());
      note("pulling the circle up again");
      return;
    }
    c.move(grab_ + Vec2(0, up));
  }

 private:
  Vec2 grab_{0};
  double since_ = 0;
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel6Bot() { return std::make_unique<ServiceLevel6Bot>(); }

}  // namespace dw
