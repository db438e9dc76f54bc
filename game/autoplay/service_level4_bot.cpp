// Bot for the obedience drill: reads the hint hand on screen and swipes the way it shows, once per
// hint, and again should the hint stay up long after the swipe.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel4Bot : public LevelBot {
 public:
  /// A hint still up this long after its swipe asks for the swipe again.
  static constexpr double kRepeatSeconds = 3.0;

  void play(BotContext& c) override {
    struct Command {
      const char* hint;
      Vec2 direction;
    };
    static const Command commands[] = {
        {"slideDown", {0, -1}}, {"slideUp", {0, 1}}, {"slideLeft", {-1, 0}}, {"slideRight", {1, 0}}};
    if (c.busy()) return;
    for (const Command& command : commands) {
      if (!c.shown(command.hint)) continue;
      if (command.hint == swiped_ && c.time() - swipedAt_ < kRepeatSeconds) return;
      const Vec2 centre = 0.5f * c.screen();
      const Vec2 half = command.direction * 0.14f * c.screen().x;
      c.drag(centre - half, centre + half, 0.3);
      swiped_ = command.hint;
      swipedAt_ = c.time();
      note(std::string("swiping as ") + command.hint + " shows");
      return;
    }
  }

 private:
  const char* swiped_ = nullptr;
  double swipedAt_ = 0;
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel4Bot() { return std::make_unique<ServiceLevel4Bot>(); }

}  // namespace dw
