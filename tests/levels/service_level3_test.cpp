// The zebra crossing of the service track, played headless: taps on cars make the dog bark them to a
// stop while the blind man and the dog cross.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";

std::string tapAt(double at, const std::string& target) {
  return R"({"at": )" + std::to_string(at) + R"(, "tap": )" + target + "}";
}

nlohmann::json fields(const GameRun& run, const std::string& object, const std::string& type) {
  const auto o = run.object(object);
  if (!o.is_object()) return nullptr;
  for (const auto& c : o["components"]) {
    if (c["type"] == type) return c["fields"];
  }
  return nullptr;
}

bool componentEnabled(const GameRun& run, const std::string& object, const std::string& type) {
  const auto o = run.object(object);
  for (const auto& c : o["components"]) {
    if (c["type"] == type) return c.value("enabled", true);
  }
  return false;
}

bool animatorBool(const GameRun& run, const std::string& object, const std::string& name) {
  const auto f = fields(run, object, "Animator");
  for (const auto& p : f["parameters"]) {
    if (p.get<std::string>() == name + "=true") return true;
  }
  return false;
}

double yaw(const GameRun& run, const std::string& object) {
  const double y = run.object(object)["eulerAngles"][1].get<double>();
  return std::fmod(y + 360.0, 360.0);
}

double angleGap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

double carZ(const GameRun& run, const std::string& car) { return run.object(car)["position"][2].get<double>(); }

TEST(ServiceLevel3, OutcomesSendOneResult) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    const char* panel;
    const char* result;
    const char* killed;  // who the car hit ("" for none)
    const char* until;   // how long to run
  };
  const std::vector<Case> cases = {
      {"allStopped",
       {kStart, tapAt(1.5, "\"Car_17A\""), tapAt(4.5, "\"Car_15D\""), tapAt(8.0, "\"Car_6E\""), tapAt(11.5, "\"Car_14D\"")},
       "winnerPanel", "complete", "", "--until-active winnerPanel"},
      // Left alone, the first car comes down on the dog's side.
      {"barrierCar", {kStart}, "losePanel", "fail", "dogPlayer", "--until-active losePanel"},
      // With only the first car stopped, the fifth comes up on the man's side.
      {"obstacleCar", {kStart, tapAt(1.5, "\"Car_17A\"")}, "losePanel", "fail", "blindPerson", "--until-active losePanel"},
      // "Car_6E" keeps driving after a loss: it hits the dog and then the man, and each reports.
      {"hitsBoth", {kStart, tapAt(1.5, "\"Car_17A\""), tapAt(4.5, "\"Car_15D\"")}, "losePanel", "fail", "both", "--seconds 22"},
  };
  for (const auto& c : cases) {
    GameRun run(std::string("svc3-") + c.name);
    const std::string flags = std::string("--level 9 --timeout 40 ") + c.until;
    ASSERT_EQ(run.run(c.script, flags), 0) << c.name << run.output();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_3", "design::gold_playtime",
                                                       std::string("progression:") + c.result + ":gold_level_3"}))
        << c.name;
    EXPECT_TRUE(run.active(c.panel)) << c.name;
    EXPECT_FALSE(run.active("setPanel")) << c.name;
    EXPECT_FALSE(run.active("levelNinePanel")) << c.name;
    EXPECT_EQ(run.prefs().at("Service"), 9) << c.name;
    const std::string killed = c.killed;
    const bool manHit = fields(run, "blindPerson", "MaleNineC")["isGameLose"].get<bool>();
    const bool dogHit = fields(run, "dogPlayer", "DogNineC")["isGameLose"].get<bool>();
    EXPECT_EQ(manHit, killed == "blindPerson" || killed == "both") << c.name;
    EXPECT_EQ(dogHit, killed == "dogPlayer" || killed == "both") << c.name;
  }
}

TEST(ServiceLevel3, EachCarIsTurnedToBarkedAtSlowedStoppedAndLeftBehind) {
  // Times after the tap: the dog's turn, then (from the end of the turn) the stop and the completion.
  struct Car {
    const char* name;
    const char* kind;
    double faceYaw;
    double turn;
    double stoppedAt;
    double completedAt;
  };
  const std::vector<Car> cars = {
      {"Car_17A", "CarMove", 0, 0.35, 1.17, 1.55},
      {"Car_6E", "CarMove", 0, 0.35, 1.52, 1.9},
      {"Car_14D", "SecondCarMove", 180, 0.5, 1.52, 1.9},
      {"Car_15D", "SecondCarMove", 180, 0.35, 1.17, 1.55},
  };
  const double tap = 0.8;
  for (const auto& car : cars) {
    const std::vector<std::string> script{kStart, tapAt(tap, std::string("\"") + car.name + "\"")};
    // Between the stop and the completion: facing the car and barking; the car is stopped for good.
    GameRun mid(std::string("svc3-mid-") + car.name);
    ASSERT_EQ(mid.run(script, "--level 9 --seconds " + std::to_string(tap + car.turn + car.stoppedAt + 0.15)), 0);
    EXPECT_LT(angleGap(yaw(mid, "dogPlayer"), car.faceYaw), 1.0) << car.name;
    EXPECT_TRUE(animatorBool(mid, "dogPlayer", "Bark")) << car.name;
    const auto carFields = fields(mid, car.name, car.kind);
    EXPECT_FLOAT_EQ(carFields["moveTime"].get<float>(), 90.0f) << car.name;
    EXPECT_TRUE(carFields["isClicked"].get<bool>()) << car.name;
    EXPECT_FALSE(componentEnabled(mid, car.name, "MeshCollider")) << car.name;
    EXPECT_TRUE(fields(mid, "Level9(Clone)", "Level9")["isClick"].get<bool>()) << car.name;
    // After the completion: turned back to the crossing, the pair walks on; the car has not moved.
    GameRun end(std::string("svc3-end-") + car.name);
    ASSERT_EQ(end.run(script, "--level 9 --seconds " + std::to_string(tap + car.turn + car.completedAt + 0.5)), 0);
    EXPECT_LT(angleGap(yaw(end, "dogPlayer"), 90.0), 1.0) << car.name;
    EXPECT_FALSE(animatorBool(end, "dogPlayer", "Bark")) << car.name;
    EXPECT_FALSE(fields(end, "Level9(Clone)", "Level9")["isClick"].get<bool>()) << car.name;
    EXPECT_NEAR(carZ(end, car.name), carZ(mid, car.name), 1e-4) << car.name;
  }
}

TEST(ServiceLevel3, TapsThatMustNotStartAHandling) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    double seconds;
    const char* untouchedCar;  // keeps driving with its own moveTime
    const char* kind;
    float moveTime;
  };
  const std::vector<Case> cases = {
      // Before tap-to-start the tap lands on the start button.
      {"beforeStart", {tapAt(0.3, "\"Car_6E\"")}, 1.5, "Car_6E", "CarMove", 60.0f},
      {"duringAHandling", {kStart, tapAt(1.0, "\"Car_17A\""), tapAt(1.6, "\"Car_6E\"")}, 4.0, "Car_6E", "CarMove", 60.0f},
      {"onTheRoad", {kStart, tapAt(1.0, "[540, 300]")}, 1.6, "Car_14D", "SecondCarMove", 90.0f},
  };
  for (const auto& c : cases) {
    GameRun run(std::string("svc3-ignored-") + c.name);
    ASSERT_EQ(run.run(c.script, "--level 9 --seconds " + std::to_string(c.seconds)), 0) << run.output();
    const auto f = fields(run, c.untouchedCar, c.kind);
    EXPECT_FALSE(f["isClicked"].get<bool>()) << c.name;
    EXPECT_FLOAT_EQ(f["moveTime"].get<float>(), c.moveTime) << c.name;
    EXPECT_TRUE(componentEnabled(run, c.untouchedCar, "MeshCollider")) << c.name;
    if (std::string(c.name) != "duringAHandling") {
      EXPECT_FALSE(fields(run, "Level9(Clone)", "Level9")["isClick"].get<bool>()) << c.name;
    }
  }
  // A stopped car's collider is off: tapping it again finds nothing to handle.
  GameRun again("svc3-ignored-stopped");
  ASSERT_EQ(again.run({kStart, tapAt(1.0, "\"Car_17A\""), tapAt(3.6, "\"Car_17A\"")}, "--level 9 --seconds 3.8"), 0);
  EXPECT_FALSE(fields(again, "Level9(Clone)", "Level9")["isClick"].get<bool>());
  EXPECT_LT(angleGap(yaw(again, "dogPlayer"), 90.0), 1.0);
}

TEST(ServiceLevel3, CarsDriveAtTheSpeedOfTheirMoveTime) {
  // A fresh 12-unit tween every frame: 2 x 12 / moveTime units a second with the default ease.
  struct Case {
    const char* car;
    double startZ;
    double drivingFrom;
    double speed;
  };
  const std::vector<Case> cases = {
      {"Car_17A", 5.0, 0.5, -0.8},      // moveTime 30, held until tap-to-start
      {"Car_6E", 8.0, 0.0, -0.4},       // moveTime 60, from the first frame
      {"Car_14D", -6.55, 0.0, 0.2667},  // moveTime 90
  };
  GameRun run("svc3-speeds");
  ASSERT_EQ(run.run({kStart}, "--level 9 --seconds 3.0"), 0) << run.output();
  for (const auto& c : cases) {
    EXPECT_NEAR(carZ(run, c.car), c.startZ + c.speed * (3.0 - c.drivingFrom), 0.06) << c.car;
  }
  // The fifth car waits until the first one has been handled.
  EXPECT_NEAR(carZ(run, "Car_15D"), -5.05, 1e-4);
}

/// The script's lines with every "at" moved `offset` seconds later.
std::vector<std::string> shifted(const std::vector<std::string>& lines, double offset) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    auto j = nlohmann::json::parse(l);
    j["at"] = j["at"].get<double>() + offset;
    out.push_back(j.dump());
  }
  return out;
}

TEST(ServiceTrack, FromAnEmptyDataFolderThroughTheFirstThreeLevels) {
  // The dog choice, the service dog, train me; then each level won and left by its next button.
  const std::vector<std::string> lead = {
      kStart,
      R"({"at": 1.0, "press": [540, 600]})", R"({"at": 1.05, "move": [681, 741]})", R"({"at": 2.4, "release": [681, 741]})",
      R"({"at": 2.5, "press": [540, 600]})", R"({"at": 2.55, "move": [540, 800]})", R"({"at": 6.3, "release": [540, 800]})",
      R"({"at": 6.4, "press": [540, 600]})", R"({"at": 6.45, "move": [399, 741]})", R"({"at": 7.5, "release": [399, 741]})",
      R"({"at": 7.6, "press": [540, 600]})", R"({"at": 7.65, "move": [540, 800]})", R"({"at": 14.2, "release": [540, 800]})"};
  const std::vector<std::string> run8 = {
      kStart,
      // Steering drifts per second: at this test's 30 frames a second, half the distance of a 60 fps hold.
      R"({"at": 1.1, "press": [540, 400]})", R"({"at": 1.15, "move": [690, 400]})", R"({"at": 2.15, "release": [690, 400]})",
      R"({"at": 5.8, "press": [540, 400]})", R"({"at": 5.85, "move": [390, 400]})", R"({"at": 6.85, "release": [390, 400]})",
      R"({"at": 8.3, "press": [540, 400]})", R"({"at": 8.35, "move": [690, 400]})", R"({"at": 9.35, "release": [690, 400]})",
      R"({"at": 10.6, "press": [540, 400]})", R"({"at": 10.65, "move": [315, 400]})", R"({"at": 11.85, "release": [315, 400]})"};
  const std::vector<std::string> cross = {kStart, tapAt(1.5, "\"Car_17A\""), tapAt(4.5, "\"Car_15D\""),
                                          tapAt(8.0, "\"Car_6E\""), tapAt(11.5, "\"Car_14D\"")};
  std::vector<std::string> script{tapAt(0.5, "\"serviceBtn\""), tapAt(1.0, "\"trainMeBtn\"")};
  const double level7 = 1.04, level8 = 17.54, level9 = 34.64, level10 = 62.34;
  for (const auto& part : {shifted(lead, level7), std::vector<std::string>{tapAt(level8, "\"nextBtn\"")}, shifted(run8, level8),
                           std::vector<std::string>{tapAt(level9, "\"nextBtn\"")}, shifted(cross, level9),
                           std::vector<std::string>{tapAt(level10, "\"nextBtn\"")}}) {
    script.insert(script.end(), part.begin(), part.end());
  }
  GameRun run("svc-track");
  ASSERT_EQ(run.run(script, "--seconds 63.5"), 0) << run.output();
  std::vector<std::string> results;
  for (const auto& e : run.events()) {
    if (e.rfind("progression:", 0) == 0) results.push_back(e);
  }
  const std::vector<std::string> expected = {
      "progression:start:gold_level_1", "progression:complete:gold_level_1", "progression:start:gold_level_2",
      "progression:complete:gold_level_2", "progression:start:gold_level_3", "progression:complete:gold_level_3"};
  ASSERT_GE(results.size(), expected.size()) << run.output();
  EXPECT_EQ(std::vector<std::string>(results.begin(), results.begin() + 6), expected);
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("DogSelect"), 2);
  EXPECT_EQ(prefs.at("LevelNum"), 10);
  // The next button leads to the fourth service level (or, without its template, back to the dog choice).
  EXPECT_TRUE(results.size() == 7 ? results.back() == "progression:start:gold_level_4" : run.active("prePanel"));
}

}  // namespace
}  // namespace dw
