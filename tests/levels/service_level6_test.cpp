// The stretch to the hand played headless: pulls of the circle on the real template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";
// The start tap lands at 0.533 s; the circle shows 2 s later.
constexpr double kCircleShown = 0.5333 + 2.0;
// Where the circle sits on the 1080 x 1920 screen before it is pulled.
constexpr int kCircleX = 885, kCircleY = 341;

std::string line(double at, const std::string& action) { return fmt::format(R"js({{"at": {:.4f}, {}}})js", at, action); }
std::string pull(double at, int fromY, int toY, double seconds) {
  return line(at, fmt::format(R"js("drag": {{"from": [{0}, {1}], "to": [{0}, {2}], "seconds": {3}}})js", kCircleX, fromY, toY,
                              seconds));
}

nlohmann::json component(const GameRun& run, const std::string& object, const std::string& type) {
  const auto o = run.object(object);
  if (!o.is_object()) return nullptr;
  for (const auto& c : o["components"]) {
    if (c.value("type", "") == type) return c["fields"];
  }
  return nullptr;
}
nlohmann::json level(const GameRun& run) { return component(run, "Level12(Clone)", "Level12"); }
nlohmann::json dogAnimator(const GameRun& run) { return component(run, "Level12(Clone)/player", "Animator"); }
bool dogStretches(const GameRun& run) {
  const auto animator = dogAnimator(run);
  for (const auto& p : animator["parameters"]) {
    if (p == "Stretch=true") return true;
  }
  return false;
}

TEST(ServiceLevel6, OneLongPullWinsAndCompletesTheServiceTrack) {
  GameRun run("svc6-win");
  ASSERT_EQ(run.run({kStart, pull(3.0, kCircleY, kCircleY + 700, 1.5)}, "--level 12 --until-active winnerPanel --timeout 30"), 0)
      << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_6", "design::gold_playtime",
                                                     "progression:complete:gold_level_6"}));
  // Counting starts when the circle shows, not at the start tap.
  const auto events = run.eventObjects();
  EXPECT_NEAR(events[1].value("value", 0.0), events[1].value("game_time", 0.0) - kCircleShown, 0.05);
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("Service"), 12);
  EXPECT_EQ(prefs.at("ServiceComplete"), 1);
  EXPECT_EQ(prefs.at("LevelNum"), 12);
  EXPECT_FALSE(run.active("setPanel"));
  EXPECT_FALSE(run.active("levelTwelvePanel"));
  // The dog is frozen in its stretch towards the man's hand.
  EXPECT_EQ(dogAnimator(run)["state"], "Stretch");
  EXPECT_EQ(dogAnimator(run)["speed"], 0.0);
}

TEST(ServiceLevel6, TheWinComesInTheFirstFrameThePullsReachOneSecond) {
  // Step through the frames around the win and look at each one.
  double pulledBefore = -1;
  bool found = false;
  for (int frame = 0; frame < 12 && !found; ++frame) {
    const double seconds = 3.9 + frame / 30.0;
    GameRun run("svc6-frame");
    ASSERT_EQ(run.run({kStart, pull(3.0, kCircleY, kCircleY + 700, 1.5)}, fmt::format("--level 12 --seconds {:.4f}", seconds)), 0)
        << run.output();
    const auto fields = level(run);
    const double pulled = fields["startTime"];
    if (fields["isVictory"].get<bool>()) {
      // The dump keeps four decimals: 30 frames of 1/30 s read 1.0 but add up to just under a second.
      EXPECT_GE(pulled, 1.0);
      EXPECT_LT(pulled, 1.0 + 1.0 / 30.0 + 1e-3);
      EXPECT_NEAR(pulledBefore, pulled - 1.0 / 30.0, 1e-3) << "the window starts too late";
      found = true;
    }
    pulledBefore = pulled;
  }
  EXPECT_TRUE(found);
}

TEST(ServiceLevel6, ThreeShortPullsWinDuringTheThirdWithThePosePausedBetween) {
  const std::vector<std::string> script{kStart, pull(3.0, kCircleY, kCircleY + 200, 0.4), pull(4.0, kCircleY + 200, kCircleY + 400, 0.4),
                                        pull(5.0, kCircleY + 400, kCircleY + 700, 0.4)};
  {
    GameRun run("svc6-between");
    ASSERT_EQ(run.run(script, "--level 12 --seconds 4.8"), 0) << run.output();
    EXPECT_FALSE(level(run)["isVictory"].get<bool>());
    EXPECT_NEAR(level(run)["startTime"].get<double>(), 0.8, 0.12);
    EXPECT_EQ(dogAnimator(run)["speed"], 0.0);
    EXPECT_TRUE(dogStretches(run));
  }
  GameRun run("svc6-three");
  ASSERT_EQ(run.run(script, "--level 12 --until-active winnerPanel --timeout 30"), 0) << run.output();
  // The third pull starts at 5.0 s and needs only about 0.2 s of its own; the panel comes 1 s later.
  EXPECT_NEAR(run.eventObjects().back().value("game_time", 0.0), 6.25, 0.15);
}

TEST(ServiceLevel6, PullsThatNeverWin) {
  struct Case {
    const char* what;
    std::string pull;
  };
  const Case cases[] = {
      {"downwards only", pull(3.0, kCircleY, kCircleY - 300, 1.5)},
      // Begun before the circle shows: the circle never sees its begin-drag.
      {"before the circle shows", pull(1.0, kCircleY, kCircleY + 700, 2.0)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GameRun run("svc6-never");
    ASSERT_EQ(run.run({kStart, k.pull}, "--level 12 --seconds 6"), 0) << run.output();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_6"}));
    EXPECT_FALSE(level(run)["isVictory"].get<bool>());
    EXPECT_EQ(level(run)["startTime"], 0.0);
    EXPECT_FALSE(dogStretches(run));  // a drag that never went up leaves the dog at rest
  }
}

TEST(ServiceLevel6, APullThatFirstGoesDownStillStretchesTheDog) {
  const auto at = [](double t, const char* kind, int y) {
    return line(t, fmt::format(R"js("{}": [{}, {}])js", kind, kCircleX, y));
  };
  // Down past the drag threshold first (the dog's stretch is cleared), then up for more than 1 s.
  GameRun run("svc6-down-first");
  ASSERT_EQ(run.run({kStart, at(3.0, "press", kCircleY), at(3.1, "move", kCircleY - 60), at(3.2, "move", kCircleY + 200),
                     at(3.6, "move", kCircleY + 400), at(4.0, "move", kCircleY + 600), at(4.6, "release", kCircleY + 600)},
                    "--level 12 --until-active winnerPanel --timeout 30"),
            0)
      << run.output();
  EXPECT_TRUE(dogStretches(run));
  EXPECT_EQ(dogAnimator(run)["state"], "Stretch");
}

TEST(ServiceLevel6, APullPastTheTopEdgeKeepsTheCircleOnScreenAndWins) {
  const auto at = [](double t, const char* kind, int y) {
    return line(t, fmt::format(R"js("{}": [{}, {}])js", kind, kCircleX, y));
  };
  GameRun run("svc6-edge");
  ASSERT_EQ(run.run({kStart, at(3.0, "press", kCircleY), at(3.1, "move", kCircleY + 200), at(3.2, "move", 5000),
                     at(4.6, "release", 5000)},
                    "--level 12 --until-active winnerPanel --timeout 30"),
            0)
      << run.output();
  EXPECT_LE(run.object("levelTwelvePanel/circle")["position"][1].get<double>(), 1920.0);
}

TEST(ServiceLevel6, AfterAFlickPastTheTopTheNextPullStillCounts) {
  // The flick pins nothing: the circle stops whole on the screen, and a pull that grabs it below its
  // centre counts as soon as the finger rises, wherever the finger is.
  GameRun run("svc6-flick");
  const auto grab = [](double t, const char* kind, int dy) {
    return line(t, fmt::format(R"js("{}": {{"object": "circle", "offset": [0, {}]}})js", kind, dy));
  };
  ASSERT_EQ(run.run({kStart, line(3.0, fmt::format(R"js("press": [{}, {}])js", kCircleX, kCircleY)),
                     line(3.05, fmt::format(R"js("move": [{}, 5000])js", kCircleX)),
                     line(3.1, fmt::format(R"js("release": [{}, 5000])js", kCircleX)), grab(3.5, "press", -60),
                     grab(3.6, "move", -45), grab(3.7, "move", -30),
                     line(5.5, fmt::format(R"js("release": [{}, 1700])js", kCircleX))},
                    "--level 12 --until-active winnerPanel --timeout 12"),
            0)
      << run.output();
}

TEST(ServiceLevel6, NextLeadsToTheDogChoiceAndTheServiceTrackStartsOver) {
  GameRun run("svc6-next");
  ASSERT_EQ(run.run({kStart, pull(3.0, kCircleY, kCircleY + 700, 1.5), line(5.6, R"js("tap": "nextBtn")js")},
                    "--level 12 --seconds 6.2"),
            0)
      << run.output();
  EXPECT_TRUE(run.active("Level13(Clone)"));
  EXPECT_EQ(run.prefs().at("LevelNum"), 13);
  ASSERT_EQ(run.run({line(0.5, R"js("tap": "serviceBtn")js"), line(1.0, R"js("tap": "trainMeBtn")js")}, "--seconds 1.6"), 0)
      << run.output();
  EXPECT_EQ(run.prefs().at("LevelNum"), 7);
  EXPECT_TRUE(run.active("Level7(Clone)"));
}

}  // namespace
}  // namespace dw
