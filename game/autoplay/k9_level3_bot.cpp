// Bot for the bomb: taps the wires blue, red, yellow, each once the dog has bitten the last one
// through (its middle piece gone) and stands back where it started.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level3Bot : public LevelBot {
 public:
  void play(BotContext& c) override {
    static const char* const wires[] = {"blue", "red", "yellow"};
    static const char* const snaps[] = {"blueSnap", "redSnap", "yellowSnap"};
    auto dog = c.position("dogTest");
    if (!dog) return;
    still_ = last_ && glm::length(*dog - *last_) < 1e-5f ? still_ + 1 : 0;
    last_ = dog;
    if (!home_) home_ = dog;
    if (next_ >= 3 || c.busy()) return;
    // The wire before is cut and the dog has walked back home: the next choice is open.
    if (next_ > 0 && (c.shown(snaps[next_ - 1]) || still_ < 5 || glm::length(*dog - *home_) > 0.05f)) return;
    if (next_ == 0 && still_ < 2) return;
    if (c.tap(wires[next_])) {
      note(std::string("cutting the ") + wires[next_] + " wire");
      ++next_;
      still_ = 0;
    }
  }

 private:
  int next_ = 0;
  int still_ = 0;
  std::optional<Vec3> last_, home_;
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level3Bot() { return std::make_unique<K9Level3Bot>(); }

}  // namespace dw
