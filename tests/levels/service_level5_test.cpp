// The step climb played headless: presses against the swinging needle on the real template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";
// With the start tap at 0.5 s the needle, swinging from 86 degrees, is in the green zone from about
// 1.05 s to 1.25 s; after a good press it stops, the climb takes 1.5 s, and the restarted swing
// brings it back into the zone 2.6 s later.
constexpr double kFirstInZone = 1.15;
constexpr double kNextInZone = 4.1;
constexpr double kOutOfZone = 0.8;

std::string tapAt(double t, const std::string& target = "[540, 1500]") {
  return fmt::format(R"js({{"at": {:.4f}, "tap": {}}})js", t, target);
}

/// The start tap and `n` presses, each while the needle is in the zone; the last one at `*last`.
std::vector<std::string> goodClimbs(int n, double* last = nullptr, const std::string& target = "[540, 1500]") {
  std::vector<std::string> script{kStart};
  double t = kFirstInZone;
  for (int i = 0; i < n; ++i, t += kNextInZone) {
    script.push_back(tapAt(t, target));
    if (last) *last = t;
  }
  return script;
}

nlohmann::json level(const GameRun& run, const std::string& name) {
  const auto o = run.object("Level11(Clone)");
  for (const auto& c : o["components"]) {
    if (c.value("type", "") == "Level11") return c["fields"][name];
  }
  return nullptr;
}

bool dogFell(const GameRun& run) {
  const auto dog = run.object("dogHolder/player");
  for (const auto& c : dog["components"]) {
    if (c.value("type", "") != "Animator") continue;
    for (const auto& p : c["fields"]["parameters"]) {
      if (p == "Death=true") return true;
    }
  }
  return false;
}

TEST(ServiceLevel5, ThreePressesInTheZoneClimbAndHopOntoThePorch) {
  GameRun run("svc5-win");
  ASSERT_EQ(run.run(goodClimbs(3), "--level 11 --until-active winnerPanel --timeout 30"), 0) << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_5", "design::gold_playtime",
                                                     "progression:complete:gold_level_5"}));
  // From the start tap: three climbs, the hop and the 2 s before the panel.
  EXPECT_NEAR(run.eventObjects()[1].value("value", 0.0), 13.0, 0.4);
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("Service"), 11);
  EXPECT_EQ(prefs.at("LevelNum"), 11);
  EXPECT_FALSE(run.active("setPanel"));
  EXPECT_FALSE(run.active("levelElevenPanel"));
  EXPECT_EQ(level(run, "count"), 4);
  EXPECT_FALSE(dogFell(run));
}

TEST(ServiceLevel5, TheHopOntoThePorchShowsOneVictoryBurst) {
  // The hop leaves the top trigger and comes back into it; the burst (it lasts 1 s) shows once.
  GameRun run("svc5-burst");
  ASSERT_EQ(run.run(goodClimbs(3), "--level 11 --seconds 11.9"), 0) << run.output();
  int bursts = 0;
  const auto dump = run.dump();
  for (const auto& o : dump["objects"]) bursts += o["name"] == "Blast(Clone)";
  EXPECT_EQ(bursts, 1);
}

TEST(ServiceLevel5, APressOutsideTheZoneFallsAndLoses) {
  struct Case {
    const char* what;
    int climbsBefore;
    double offset;  // seconds after the last good press (or the start) at which the bad press comes
  };
  const Case cases[] = {{"first step", 0, kOutOfZone}, {"third step", 2, 3.4}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    double last = 0;
    auto script = goodClimbs(k.climbsBefore, &last);
    const double bad = k.climbsBefore == 0 ? k.offset : last + k.offset;
    script.push_back(tapAt(bad));
    GameRun run("svc5-fall");
    ASSERT_EQ(run.run(script, "--level 11 --until-active losePanel --timeout 30"), 0) << run.output();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_5", "design::gold_playtime",
                                                       "progression:fail:gold_level_5"}));
    EXPECT_NEAR(run.eventObjects().back().value("game_time", 0.0), bad + 1.5, 0.1);
    EXPECT_TRUE(dogFell(run));
    EXPECT_EQ(level(run, "count"), k.climbsBefore);
    EXPECT_EQ(run.prefs().at("Service"), 11);
    EXPECT_FALSE(run.active("winnerPanel"));
  }
}

TEST(ServiceLevel5, PressesThatDoNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    int count;
  };
  auto climbThenPress = [](std::vector<double> extra) {
    auto s = goodClimbs(1);
    for (double t : extra) s.push_back(tapAt(t));
    return s;
  };
  const Case cases[] = {
      // The tap that starts the level is a press too; it must not climb or fall.
      {"the start tap", {kStart}, 0},
      // The climb button: its press climbs, the click on release finds the presses closed.
      {"one press on the climb button", goodClimbs(1, nullptr, R"("goBtn")"), 1},
      // During the 1.5 s climb and the 0.5 s after it (the needle is often outside the zone then).
      {"presses during and just after a climb", climbThenPress({1.5, 2.0, 2.4, 2.8, 3.1}), 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GameRun run("svc5-nothing");
    ASSERT_EQ(run.run(k.script, "--level 11 --seconds 3.3"), 0) << run.output();
    EXPECT_EQ(level(run, "count"), k.count);
    EXPECT_FALSE(dogFell(run));
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_5"}));
  }
}

// After the third climb the presses close for good: the 0.5 s step that would reopen them for one
// frame must not let a press make the dog fall mid-hop. Taps come every other frame, so two runs a
// frame apart cover every frame of the hop.
TEST(ServiceLevel5, PressesInEveryFrameAfterTheThirdClimbNeverLose) {
  for (int offset = 0; offset < 2; ++offset) {
    SCOPED_TRACE(offset);
    double last = 0;
    auto script = goodClimbs(3, &last);
    for (double t = last + 1.4 + offset / 30.0; t < last + 3.0; t += 2.0 / 30.0) script.push_back(tapAt(t));
    GameRun run("svc5-after-third");
    ASSERT_EQ(run.run(script, "--level 11 --until-active winnerPanel --timeout 30"), 0) << run.output();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_5", "design::gold_playtime",
                                                       "progression:complete:gold_level_5"}));
    EXPECT_FALSE(dogFell(run));
    EXPECT_FALSE(run.active("losePanel"));
  }
}

}  // namespace
}  // namespace dw
