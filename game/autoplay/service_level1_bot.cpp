// Bot for the blind man's walk home: plans a way round the obstacles it sees, wide enough for the man
// who walks after the dog, and steers the dog along it with the stick onto the goal mat.
#include "engine/scene/game_object.h"
#include "game/autoplay/level_bots.h"
#include "game/autoplay/path_planner.h"
#include "game/autoplay/steering.h"

namespace dw {
namespace {

class ServiceLevel1Bot : public LevelBot {
 public:
  /// Room kept between the way and an obstacle's edge: the man cuts the dog's corners.
  static constexpr float kClearance = 0.55f;

  void play(BotContext& c) override {
    auto dog = c.position("dogPlayer");
    auto goal = c.position("triggerVictory");
    if (!dog || !goal) return;
    if (!way_) {
      PathPlanner planner(Vec2(-2.3f, dog->z - 1.0f), Vec2(2.3f, goal->z + 1.0f), 0.1f);
      for (GameObject* b : c.tagged("Barrier")) {
        const Vec3 p = b->transform().position(), s = b->transform().localScale();
        planner.addObstacle({Vec2(p.x, p.z), 0.5f * std::max(s.x, s.z)});
      }
      // Past the middle of the mat, so the man who follows steps onto it.
      way_ = planner.plan(Vec2(dog->x, dog->z), Vec2(goal->x, goal->z + 0.8f), kClearance);
      if (!way_) {
        note("found no way round the obstacles");
        way_ = std::vector<Vec2>{};
      }
    }
    if (next_ >= way_->size()) {
      stick_.letGo(c);
      return;
    }
    const Vec2 at(dog->x, dog->z);
    while (next_ + 1 < way_->size() && glm::length((*way_)[next_] - at) < 0.35f) ++next_;
    const Vec2 target = (*way_)[next_];
    if (next_ + 1 == way_->size() && glm::length(target - at) < 0.15f) {
      note("waiting on the mat for the man");
      stick_.letGo(c);
      ++next_;
      return;
    }
    note("leading the man home, way point " + std::to_string(next_ + 1) + " of " + std::to_string(way_->size()));
    stick_.toward(c, *dog, Vec3(target.x, dog->y, target.y));
  }

 private:
  std::optional<std::vector<Vec2>> way_;
  std::size_t next_ = 0;
  Steering stick_{Vec2(0.5f, 0.31f), 0.18f};
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel1Bot() { return std::make_unique<ServiceLevel1Bot>(); }

}  // namespace dw
