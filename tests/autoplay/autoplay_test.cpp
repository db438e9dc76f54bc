// The bots in-process on the real templates: a level won, a bot that runs out of time reports where it
// was, and the planner the walking bots use keeps clear of what is in the way.
#include "game/autoplay/autoplay.h"

#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "game/autoplay/path_planner.h"
#include "game/register_game.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

// Puts back what a game runtime changes in the engine-wide services, for the tests after these.
void restoreServices() {
  files().setAssetsRoot({});
  device().setScreenSize({1080, 1920});
}

AutoplayOptions options(const testing::TempFolder& data) {
  AutoplayOptions o;
  o.game.assetsDir = std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets";
  o.game.dataDir = data.path();
  o.game.screenWidth = 450;
  o.game.screenHeight = 800;
  o.game.registerGameTypes = &registerGameTypes;
  o.game.start = gameStartRule();
  o.dt = 1.0f / 30.0f;
  return o;
}

TEST(Autoplay, ABotWinsItsLevelAndTheTableSaysSo) {
  struct Case {
    std::optional<int> level;
    const char* scene;
    const char* row;
  };
  for (const Case& c : {Case{3, "", "Level3"}, Case{std::nullopt, "Level/Prototype", "Prototype"}}) {
    testing::TempFolder data;
    AutoplayOptions o = options(data);
    o.level = c.level;
    o.scene = c.scene;
    const AutoplayReport report = runAutoplay(o);
    restoreServices();
    ASSERT_TRUE(report.ok) << report.table() << report.error;
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_EQ(report.levels[0].level, c.row);
    EXPECT_TRUE(report.levels[0].won);
    EXPECT_EQ(report.levels[0].tries, 1);
    EXPECT_GT(report.levels[0].gameTime, 1.0);
    EXPECT_NE(report.table().find(c.row), std::string::npos);
  }
}

TEST(Autoplay, ABotOutOfTimeSaysWhereItGotStuck) {
  testing::TempFolder data;
  AutoplayOptions o = options(data);
  o.level = 7;
  o.attemptSeconds = 3.0;  // far too short to walk the man home
  const AutoplayReport report = runAutoplay(o);
  restoreServices();
  EXPECT_FALSE(report.ok);
  ASSERT_EQ(report.levels.size(), 1u);
  EXPECT_FALSE(report.levels[0].won);
  EXPECT_NE(report.levels[0].stuck.find("no result after 3 s; last: leading the man home"), std::string::npos)
      << report.levels[0].stuck;
  EXPECT_NE(report.table().find("stuck"), std::string::npos);
}

TEST(PathPlanner, GoesRoundAnObstacleWithTheClearanceAskedOrFindsNoWay) {
  struct Case {
    const char* name;
    std::vector<PathPlanner::Obstacle> obstacles;
    bool way;
  };
  const std::vector<Case> cases = {
      {"open ground", {}, true},
      {"one in the middle", {{{0, 5}, 0.5f}}, true},
      {"a gap between two", {{{-1.6f, 5}, 0.5f}, {{1.6f, 5}, 0.5f}}, true},
      {"a wall across", {{{-1.5f, 5}, 1.0f}, {{0, 5}, 1.0f}, {{1.5f, 5}, 1.0f}}, false},
  };
  const float clearance = 0.4f;
  for (const Case& c : cases) {
    PathPlanner planner(Vec2(-2, 0), Vec2(2, 10), 0.1f);
    for (const auto& o : c.obstacles) planner.addObstacle(o);
    const auto way = planner.plan(Vec2(0, 0), Vec2(0, 10), clearance);
    ASSERT_EQ(way.has_value(), c.way) << c.name;
    if (!way) continue;
    EXPECT_EQ(way->back(), Vec2(0, 10)) << c.name;
    Vec2 from(0, 0);
    for (const Vec2& to : *way) {
      // Every stretch between way points keeps the clearance (sampled along it).
      for (float t = 0; t <= 1.0f; t += 0.05f) {
        const Vec2 p = from + (to - from) * t;
        for (const auto& o : c.obstacles) {
          EXPECT_GE(glm::length(p - o.center) - o.radius, clearance - 0.08f) << c.name << " at " << p.x << ", " << p.y;
        }
      }
      from = to;
    }
  }
}

}  // namespace
}  // namespace dw
