// The park run of the service track, played headless: the dog runs from the first press, a held
// finger steers it, obstacles kill it and the arch "end" wins.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";

/// Slides round the crate, the hurdles, the middle gap and the spikes to the arch.
std::vector<std::string> runToTheArch() {
  return {kStart,
          R"({"at": 1.1, "press": [540, 400]})", R"({"at": 1.15, "move": [690, 400]})", R"({"at": 2.15, "release": [690, 400]})",
          R"({"at": 5.8, "press": [540, 400]})", R"({"at": 5.85, "move": [390, 400]})", R"({"at": 6.85, "release": [390, 400]})",
          R"({"at": 8.3, "press": [540, 400]})", R"({"at": 8.35, "move": [690, 400]})", R"({"at": 9.35, "release": [690, 400]})",
          R"({"at": 10.6, "press": [540, 400]})", R"({"at": 10.65, "move": [315, 400]})", R"({"at": 11.85, "release": [315, 400]})"};
}

double dogX(const GameRun& run) {
  const auto dog = run.object("player");
  return dog.is_object() ? dog["position"][0].get<double>() : 1e9;
}

nlohmann::json level2Fields(const GameRun& run) {
  const auto level = run.object("Level8(Clone)");
  if (!level.is_object()) return nullptr;
  for (const auto& c : level["components"]) {
    if (c["type"] == "Level2") return c["fields"];
  }
  return nullptr;
}

TEST(ServiceLevel2, OutcomesSendOneResultWithTheirPanelDelays) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    const char* panel;
    const char* result;
    double minDelay;  // from the last frame the dog ran to the panel
  };
  const std::vector<Case> cases = {
      {"arch", runToTheArch(), "winnerPanel", "complete", 1.5},
      {"hurdle", {kStart}, "losePanel", "fail", 1.0},  // straight on into the first hurdle
  };
  for (const auto& c : cases) {
    GameRun run(std::string("svc2-") + c.name);
    ASSERT_EQ(run.run(c.script, std::string("--level 8 --until-active ") + c.panel + " --timeout 30"), 0) << run.output();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_2", "design::gold_playtime",
                                                       std::string("progression:") + c.result + ":gold_level_2"}))
        << c.name;
    EXPECT_FALSE(run.active("setPanel")) << c.name;
    EXPECT_FALSE(run.active("levelTwoPanel")) << c.name;
    EXPECT_EQ(run.prefs().at("Service"), 8) << c.name;
    // The dog stopped at the outcome; it covers 3.25 units a second while it runs.
    const double panelAt = run.eventObjects().back().value("game_time", 0.0);
    const auto dog = run.object("player");
    ASSERT_TRUE(dog.is_object());
    const double ranFor = dog["position"][2].get<double>() / 3.25;
    EXPECT_NEAR(panelAt - (0.5 + ranFor), c.minDelay, 0.15) << c.name;
  }
}

TEST(ServiceLevel2, TheFirstPressStartsTheRunAndTheCounterOnOrOffTheButton) {
  // Pressed on the button but released off it: no click, yet the run and the counter start.
  GameRun run("svc2-first-press");
  ASSERT_EQ(run.run({R"({"at": 0.5, "press": [540, 960]})", R"({"at": 0.55, "move": [540, 1900]})",
                     R"({"at": 0.6, "release": [540, 1900]})"},
                    "--level 8 --seconds 1.5"),
            0)
      << run.output();
  const auto fields = level2Fields(run);
  ASSERT_TRUE(fields.is_object());
  EXPECT_TRUE(fields["isGameStart"].get<bool>());
  EXPECT_TRUE(fields["startCount"].get<bool>());
  EXPECT_NEAR(fields["countTime"].get<double>(), 1.0, 0.05);
  EXPECT_GT(run.object("player")["position"][2].get<double>(), 2.5);
}

TEST(ServiceLevel2, SteeringDriftsByTheFingersDistanceWithinItsRange) {
  // Pressed at 0.3 s (the press starts the run), held away from the press point until the release.
  // The drift is 0.0001 units per pixel per 1/60 s: 0.6 units a second for 100 px.
  struct Case {
    const char* name;
    int dx;
    double release;
    double expectedX;
    double tolerance;
  };
  const std::vector<Case> cases = {
      {"still", 0, 1.0, 0.0, 1e-5},
      {"500px", 500, 0.55, 3.0 * 0.2, 0.11},  // about 0.2 s held away
      {"100px", 100, 1.0, 0.6 * 0.65, 0.041},
      {"clampRight", 500, 1.4, 1.1, 1e-4},
      {"clampLeft", -500, 1.4, -1.0, 1e-4},
  };
  for (const auto& c : cases) {
    GameRun run(std::string("svc2-steer-") + c.name);
    const std::string to = "[" + std::to_string(540 + c.dx) + ", 400]";
    ASSERT_EQ(run.run({R"({"at": 0.3, "press": [540, 400]})", R"({"at": 0.35, "move": )" + to + "}",
                       R"({"at": )" + std::to_string(c.release) + R"(, "release": )" + to + "}"},
                      "--level 8 --seconds 1.5"),
              0)
        << run.output();
    EXPECT_NEAR(dogX(run), c.expectedX, c.tolerance) << c.name;
  }
}

TEST(ServiceLevel2, SteeringIsTheSameAtEveryFrameRate) {
  // The same hold, 100 px right of the press for 0.65 s, at 30, 60 and 120 frames a second.
  const double rates[] = {30, 60, 120};
  for (const double rate : rates) {
    GameRun run("svc2-rate-" + std::to_string(int(rate)));
    run.setFrameTime(1.0 / rate);
    ASSERT_EQ(run.run({R"({"at": 0.3, "press": [540, 400]})", R"({"at": 0.35, "move": [640, 400]})",
                       R"({"at": 1.0, "release": [640, 400]})"},
                      "--level 8 --seconds 1.5"),
              0)
        << run.output();
    EXPECT_NEAR(dogX(run), 0.6 * 0.65, 0.03) << rate << " fps";
  }
}

/// The assets folder with the first obstacle in the dog's way renamed "end" (still an obstacle).
std::filesystem::path assetsWithEndObstacle(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  const fs::path real = fs::path(DOGWORK_SOURCE_DIR) / "assets";
  const fs::path copy = dir / "assets";
  fs::create_directories(copy / "Level");
  for (const auto& e : fs::directory_iterator(real)) {
    if (e.path().filename() != "Level") fs::create_directory_symlink(e.path(), copy / e.path().filename());
  }
  for (const auto& e : fs::directory_iterator(real / "Level")) {
    if (e.path().filename() != "Level8.json") fs::create_symlink(e.path(), copy / "Level" / e.path().filename());
  }
  std::ifstream in(real / "Level" / "Level8.json");
  auto doc = nlohmann::json::parse(in);
  for (auto& child : doc["children"]) {
    if (child.value("name", "") != "Course") continue;
    for (auto& fixture : child["children"]) {
      if (fixture.value("name", "") == "HurdleA") fixture["name"] = "end";
    }
  }
  std::ofstream(copy / "Level" / "Level8.json") << doc.dump(1);
  return copy;
}

TEST(ServiceLevel2, TheDogRunningStraightOnHasOverFourSecondsBeforeItsFirstObstacle) {
  // The first crate stands beside the straight line, so a new player has time to find the steering.
  GameRun run("svc2-straight");
  ASSERT_EQ(run.run({kStart}, "--level 8 --until-active losePanel --timeout 30"), 0) << run.output();
  const auto hit = run.eventObjects().back().value("game_time", 0.0) - 1.0;  // the panel comes 1 s after the hit
  EXPECT_GT(hit - 0.5, 4.0) << "hit " << hit - 0.5 << " s after the start tap";
  EXPECT_NEAR(dogX(run), 0.0, 1e-4);
  EXPECT_GT(run.object("player")["position"][2].get<double>(), run.object("CrateA")["position"][2].get<double>());
}

TEST(ServiceLevel2, AFixtureThatIsBothObstacleAndEndLosesOnce) {
  GameRun run("svc2-both");
  const auto assets = assetsWithEndObstacle(run.dir());
  ASSERT_EQ(run.run({kStart}, "--assets '" + assets.string() + "' --level 8 --seconds 7"), 0) << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_2", "design::gold_playtime",
                                                     "progression:fail:gold_level_2"}));
  EXPECT_TRUE(run.active("losePanel"));
  EXPECT_FALSE(run.active("winnerPanel"));
}

}  // namespace
}  // namespace dw
