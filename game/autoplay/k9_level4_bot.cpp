// Bot for the tunnels: turns each section a quarter turn at a time, waiting for each turn to end,
// until the first stands at 180 degrees and the second along the run (0 or 180).
#include <cmath>

#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

// Yaw in [0, 360).
float yawOf(Vec3 euler) {
  float y = std::fmod(euler.y, 360.0f);
  return y < 0 ? y + 360.0f : y;
}

bool near(float yaw, float want) {
  float d = std::fabs(yaw - want);
  d = std::fmin(d, 360.0f - d);
  return d < 1.0f;
}

class K9Level4Bot : public LevelBot {
 public:
  void play(BotContext& c) override {
    auto one = c.euler("ClickPipeLineOne"), two = c.euler("ClickPipeLineTwo");
    if (!one || !two) return;
    const float a = yawOf(*one), b = yawOf(*two);
    const bool resting = near(a, std::round(a / 90.0f) * 90.0f) && near(b, std::round(b / 90.0f) * 90.0f);
    still_ = resting && lastA_ == a && lastB_ == b ? still_ + 1 : 0;
    lastA_ = a;
    lastB_ = b;
    if (c.busy() || still_ < 3) return;
    if (!near(a, 180.0f)) {
      if (c.tap("ClickPipeLineOne")) note("turning the first tunnel");
      still_ = 0;
    } else if (!near(b, 0.0f) && !near(b, 180.0f)) {
      if (c.tap("ClickPipeLineTwo")) note("turning the second tunnel");
      still_ = 0;
    } else {
      note("both tunnels open; the dog walks");
    }
  }

 private:
  float lastA_ = -1, lastB_ = -1;
  int still_ = 0;
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level4Bot() { return std::make_unique<K9Level4Bot>(); }

}  // namespace dw
