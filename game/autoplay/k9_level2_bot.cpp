// Bot for the running course: watches the barriers ahead of the running dog and taps to jump when the
// nearest one is a jump's length away.
#include <set>

#include "engine/scene/game_object.h"
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level2Bot : public LevelBot {
 public:
  /// A jump taken this far short of a barrier clears it.
  static constexpr float kJumpShortBy = 1.6f;

  void play(BotContext& c) override {
    auto dog = c.position("player");
    if (!dog) return;
    if (last_) {
      const Vec3 step = *dog - *last_;
      if (glm::length(step) > 1e-4f) heading_ = glm::normalize(Vec3(step.x, 0, step.z));
    }
    last_ = dog;
    if (!heading_ || c.busy()) return;
    note("running");
    for (GameObject* barrier : c.tagged("Barrier")) {
      if (jumped_.count(barrier)) continue;
      const float ahead = glm::dot(barrier->transform().position() - *dog, *heading_);
      if (ahead > 0 && ahead <= kJumpShortBy) {
        c.tap(Vec2(0.5f, 0.4f) * c.screen());
        jumped_.insert(barrier);
        note("jumped over " + barrier->name());
        return;
      }
    }
  }

 private:
  std::optional<Vec3> last_, heading_;
  std::set<const GameObject*> jumped_;
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level2Bot() { return std::make_unique<K9Level2Bot>(); }

}  // namespace dw
