// The first service level, played headless through the real game: the guide dog leads the blind man
// with the joystick, around the obstacles to the goal before his door.
#include <cmath>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";

/// One joystick stroke: press at a fixed point, pull 200 px along (dx, dy), hold, release.
void stroke(std::vector<std::string>& lines, double from, double to, double dx, double dy) {
  const double n = std::sqrt(dx * dx + dy * dy);
  const std::string end = "[" + std::to_string(540 + 200 * dx / n) + ", " + std::to_string(600 + 200 * dy / n) + "]";
  lines.push_back(R"({"at": )" + std::to_string(from) + R"(, "press": [540, 600]})");
  lines.push_back(R"({"at": )" + std::to_string(from + 0.05) + R"(, "move": )" + end + "}");
  lines.push_back(R"({"at": )" + std::to_string(to) + R"(, "release": )" + end + "}");
}

/// Starts the level and leads the pair round the crates to the goal: right of the first crate, then
/// back to the middle between the bin and the second crate, and straight on to the mat.
std::vector<std::string> leadHome(double offset = 0.0) {
  std::vector<std::string> lines{R"({"at": )" + std::to_string(offset + 0.5) + R"(, "tap": "tapToStartBtn"})"};
  stroke(lines, offset + 1.0, offset + 2.4, 1, 1);
  stroke(lines, offset + 2.5, offset + 6.3, 0, 1);
  stroke(lines, offset + 6.4, offset + 7.5, -1, 1);
  stroke(lines, offset + 7.6, offset + 14.2, 0, 1);
  return lines;
}

/// Straight ahead: the first crate is in the way, and the dog stops at it.
std::vector<std::string> leadStraight() {
  std::vector<std::string> lines{kStart};
  stroke(lines, 1.0, 9.0, 0, 1);
  return lines;
}

/// Up one side of the first crate and across behind it: the man, following, cuts the corner and
/// bumps into the crate. `side` is 1 for the right of it, -1 for the left.
std::vector<std::string> cutTheCorner(int side) {
  std::vector<std::string> lines{kStart};
  stroke(lines, 1.0, 2.2, side, 1);
  stroke(lines, 2.3, 5.6, 0, 1);
  stroke(lines, 5.7, 9.0, -side, 0);
  return lines;
}

std::vector<std::string> trip() { return cutTheCorner(1); }

nlohmann::json component(const GameRun& run, const std::string& object, const std::string& type) {
  const auto o = run.object(object);
  if (!o.is_object()) return nullptr;
  for (const auto& c : o["components"]) {
    if (c["type"] == type) return c;
  }
  return nullptr;
}

/// Vector of three numbers from a dump.
Vec3 vec3(const nlohmann::json& v) { return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()); }

/// The drawn parts under `root` whose middles lie inside a solid box (an obstacle, a house, the door:
/// "Pelvis in CrateA"), from the scene dump at the end of a run.
std::vector<std::string> partsInsideObstacles(const GameRun& run, const std::string& root) {
  struct Box {
    std::string name;
    Vec3 centre, half;
  };
  std::vector<Box> boxes;
  const auto dump = run.dump();
  for (const auto& o : dump["objects"]) {
    for (const auto& c : o["components"]) {
      if (c["type"] != "BoxCollider" || c["fields"].value("isTrigger", false)) continue;
      const Vec3 scale = vec3(o["localScale"]);
      boxes.push_back({o["name"], vec3(o["position"]) + vec3(c["fields"]["center"]) * scale,
                       glm::abs(vec3(c["fields"]["size"]) * scale) * 0.5f});
    }
  }
  std::vector<std::string> inside;
  for (const auto& o : dump["objects"]) {
    const std::string path = o["path"];
    bool drawn = false;
    for (const auto& c : o["components"]) drawn = drawn || c["type"] == "MeshFilter";
    if (!drawn || path.find("/" + root + "/") == std::string::npos) continue;
    const Vec3 p = vec3(o["position"]);
    for (const auto& b : boxes) {
      if (glm::all(glm::lessThanEqual(glm::abs(p - b.centre), b.half))) inside.push_back(std::string(o["name"]) + " in " + b.name);
    }
  }
  return inside;
}

double eventTime(const GameRun& run, const std::string& status) {
  for (const auto& e : run.eventObjects()) {
    if (e.value("status", "") == status) return e.value("game_time", -1.0);
  }
  return -1.0;
}

struct Outcome {
  const char* name;
  std::vector<std::string> script;
  const char* panel;
  const char* result;
};

class ServiceLevel1Outcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(ServiceLevel1Outcome, SendsOneResultAndShowsItsPanel) {
  const Outcome& o = GetParam();
  GameRun run(std::string("svc1-") + o.name);
  ASSERT_EQ(run.run(o.script, std::string("--level 7 --until-active ") + o.panel + " --timeout 30"), 0) << run.output();
  // Winning through the goal, the man walks on into the door "Victory": still one result.
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_1", "design::gold_playtime",
                                                     std::string("progression:") + o.result + ":gold_level_1"}));
  EXPECT_TRUE(run.active(o.panel));
  EXPECT_FALSE(run.active("setPanel"));
  EXPECT_FALSE(run.active("levelSevenPanel"));
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("LevelNum"), 7);
  EXPECT_EQ(prefs.at("Service"), 7);
  EXPECT_EQ(prefs.at("ServiceComplete"), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, ServiceLevel1Outcome,
                         ::testing::Values(Outcome{"win", leadHome(), "winnerPanel", "complete"},
                                           Outcome{"trip", trip(), "losePanel", "fail"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceLevel1, ATripRemovesTheMansBodyAndTheCameraFollowsHim) {
  GameRun run("svc1-trip-state");
  ASSERT_EQ(run.run(trip(), "--level 7 --until-active losePanel --timeout 30"), 0) << run.output();
  const auto man = run.object("Male_Blind0611");
  ASSERT_TRUE(man.is_object());
  for (const auto& c : man["components"]) {
    const std::string type = c["type"];
    // His body goes; his figure, his animator and what he sounds like stay.
    EXPECT_TRUE(type == "Animator" || type == "SkinnedMeshRenderer" || type == "SoundCue")
        << type << " should be gone after the trip";
  }
  const auto follow = component(run, "Main Camera", "CameraController");
  ASSERT_TRUE(follow.is_object());
  EXPECT_EQ(follow["fields"]["player"], man["path"]);
  // The lose panel comes 2 s after the trip; the dog's control is off.
  const auto dog = component(run, "dogPlayer", "PlayerMoveBehaviour");
  ASSERT_TRUE(dog.is_object());
  EXPECT_FALSE(dog.value("enabled", true));
  EXPECT_FALSE(run.active("JoyStickPanel(Clone)"));
}

TEST(ServiceLevel1, TheDogStopsAtWhatStandsInItsWay) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    double seconds;
    int axis;    // the dog walks along x (0) or z (2) ...
    float face;  // ... into the face of a box there
  };
  std::vector<std::string> toTheHouse{kStart};  // right to the kerb, up beside the house, right into it
  stroke(toTheHouse, 1.0, 3.5, 1, 0);
  stroke(toTheHouse, 3.6, 8.5, 0, 1);
  stroke(toTheHouse, 8.6, 12.0, 1, 0);
  const std::vector<Case> cases = {
      {"the first crate", leadStraight(), 9.5, 2, 3.6f - 0.45f},
      {"the house across the road", toTheHouse, 12.5, 0, 4.6f - 1.6f},
  };
  for (const auto& c : cases) {
    GameRun run(std::string("svc1-stop-") + c.name);
    ASSERT_EQ(run.run(c.script, "--level 7 --seconds " + std::to_string(c.seconds)), 0) << run.output();
    // Its head comes up to the face (0.6 ahead of its middle) and goes no further.
    const Vec3 dog = vec3(run.object("dogPlayer")["position"]);
    EXPECT_GT(dog[c.axis], c.face - 0.65f) << c.name;
    EXPECT_LT(dog[c.axis], c.face - 0.55f) << c.name;
    EXPECT_EQ(partsInsideObstacles(run, "dogPlayer"), std::vector<std::string>{}) << c.name;
    // The man waits 1.2 behind the dog, clear of it: no trip, no result.
    EXPECT_TRUE(component(run, "Male_Blind0611", "BlindPersonC").is_object()) << c.name;
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_1"})) << c.name;
  }
}

TEST(ServiceLevel1, TheManFallsClearOfTheCrateHeBumpedInto) {
  // He falls back away from what he bumped into, onto the ground he came over.
  for (const int side : {1, -1}) {
    GameRun run("svc1-fall-" + std::to_string(side));
    ASSERT_EQ(run.run(cutTheCorner(side), "--level 7 --until-active losePanel --timeout 30"), 0) << run.output();
    EXPECT_FALSE(component(run, "Male_Blind0611", "BlindPersonC").is_object()) << "side " << side;
    EXPECT_EQ(partsInsideObstacles(run, "Male_Blind0611"), std::vector<std::string>{}) << "side " << side;
  }
}

TEST(ServiceLevel1, TheWinnerPanelFollowsTheGoalAndThePairIsRemoved) {
  GameRun run("svc1-goal");
  ASSERT_EQ(run.run(leadHome(), "--level 7 --until-active winnerPanel --timeout 30"), 0) << run.output();
  // The goal closed behind the man; 1.5 s after it the panel, and the pair goes 2 s after it.
  const auto goal = component(run, "triggerVictory", "BoxCollider");
  ASSERT_TRUE(goal.is_object());
  EXPECT_FALSE(goal.value("enabled", true));
  EXPECT_TRUE(run.object("Male_Blind0611").is_object());
  const double panelAt = eventTime(run, "complete");
  ASSERT_GT(panelAt, 0);
  GameRun after("svc1-goal-after");
  ASSERT_EQ(after.run(leadHome(), "--level 7 --seconds " + std::to_string(panelAt + 0.6)), 0);
  EXPECT_FALSE(after.object("Male_Blind0611").is_object());
  EXPECT_FALSE(after.object("dogPlayer").is_object());
}

TEST(ServiceLevel1, TheDogStaysUntilTheStartTap) {
  // A drag before the start tap lands on the start button: no joystick, no movement.
  GameRun run("svc1-early");
  ASSERT_EQ(run.run({R"js({"at": 0.3, "press": [540, 600]})js", R"js({"at": 0.35, "move": [540, 900]})js",
                     R"js({"at": 2.0, "release": [540, 900]})js"},
                    "--level 7 --seconds 2.5"),
            0)
      << run.output();
  const auto dog = run.object("dogPlayer");
  ASSERT_TRUE(dog.is_object());
  EXPECT_NEAR(dog["position"][2].get<double>(), 0.0, 1e-4);
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_1"}));
}

TEST(ServiceLevel1, RetryAfterATripAndNextAfterAWinLeaveCleanly) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    const char* button;
    const char* nextStart;
  };
  const std::vector<Case> cases = {
      {"retry", trip(), "restartBtn", "progression:start:gold_level_1"},
      {"next", leadHome(), "nextBtn", "progression:start:gold_level_2"},
  };
  for (const auto& c : cases) {
    GameRun run(std::string("svc1-leave-") + c.name);
    auto script = c.script;
    script.push_back(std::string(R"({"at": 17.0, "tap": ")") + c.button + "\"}");
    ASSERT_EQ(run.run(script, "--level 7 --seconds 18.5"), 0) << c.name << run.output();
    const auto events = run.events();
    ASSERT_EQ(events.size(), 4u) << c.name;
    EXPECT_EQ(events.back(), c.nextStart) << c.name;
  }
}

}  // namespace
}  // namespace dw
