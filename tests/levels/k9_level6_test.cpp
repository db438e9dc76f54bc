// The bite-and-shake level, played headless through the real game, and its shake rule; also the
// whole end of the police-dog track from level 4 back to the dog choice.
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/levels/k9/level6/level6.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

TEST(K9Level6Shake, CountsOnlyMovingFramesInsideTheWindow) {
  struct Case {
    const char* what;
    float start, end, sample;
    bool counts;
  };
  const Case cases[] = {
      {"moving inside", 0, 50, 40, true},      {"exactly the minimum step", 0, 50, 47, true},
      {"a still drag", 0, 50, 48, false},      {"moving left", 0, -50, -40, true},
      {"at the right end", 0, 200, 190, false}, {"at the left end", 0, -200, -190, false},
      {"just inside", 0, 199.9f, 190, true},    {"window around a moved start", 150, 300, 290, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Level6::ShakeCounts(Vec2(c.start, 0), Vec2(c.end, 0), Vec2(c.end, 0), Vec2(c.sample, 0)), c.counts)
        << c.what;
  }
}

std::string line(const char* fmt, double at, const char* target) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, at, target);
  return buf;
}
std::string tap(double at, const char* target) { return line(R"({"at": %.4f, "tap": "%s"})", at, target); }
std::string tapAt(double at, int x, int y) {
  char buf[96];
  std::snprintf(buf, sizeof buf, R"({"at": %.4f, "tap": [%d, %d]})", at, x, y);
  return buf;
}

// The start tap releases at about 0.53 s and the needle's swing starts then: it crosses the green
// zone from about 0.98 s to 1.28 s, is far left before and far right after.
const double kHitAt = 1.15;

/// Grabs the circle at `from` and shakes it left and right in every frame for `frames` frames.
std::vector<std::string> shake(double from, int frames) {
  std::vector<std::string> s{line(R"({"at": %.4f, "press": "%s"})", from, "circle")};
  for (int k = 0; k < frames; ++k) {
    char buf[96];
    std::snprintf(buf, sizeof buf, R"({"at": %.4f, "move": [%d, 341]})", from + 0.1 + k / 30.0 + 0.001,
                  k % 2 ? 640 : 440);
    s.push_back(buf);
  }
  char release[96];
  std::snprintf(release, sizeof release, R"({"at": %.4f, "release": [540, 341]})", from + 0.15 + frames / 30.0);
  s.push_back(release);
  return s;
}

TEST(K9Level6, AHitThenAFullBarWinsTheTrack) {
  GameRun run("k9l6-win");
  std::vector<std::string> script{tap(0.5, "stapToStartBtn"), tapAt(kHitAt, 540, 1200),
                                  // Presses in the shake phase are no bite attempts: none loses.
                                  tap(3.4, "circle")};
  const auto moves = shake(3.7, 260);
  script.insert(script.end(), moves.begin(), moves.end());
  ASSERT_EQ(run.run(script, "--level 6 --until-active winnerPanel --timeout 20"), 0) << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_6", "design::k9_playtime",
                                                     "progression:complete:k9_level_6"}));
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("K9"), 6);
  EXPECT_EQ(prefs.at("K9Complete"), 1);
  EXPECT_TRUE(run.active("winnerPanel"));
  EXPECT_FALSE(run.active("dragParent"));
}

/// A finger shaking the circle from 3.6 s: left and right 100 px either side, a sweep every 0.1 s,
/// sampled finely enough that every frame rate sees the same motion.
std::vector<std::string> smoothShake(double seconds) {
  std::vector<std::string> s{line(R"({"at": %.4f, "press": "%s"})", 3.5, "circle")};
  for (int k = 0; k <= int(seconds * 240); ++k) {
    const double t = k / 240.0;
    const double phase = std::fmod(t, 0.2) / 0.1;  // 0..2
    const int x = int(std::lround(440 + 200 * (phase < 1 ? phase : 2 - phase)));
    char buf[96];
    std::snprintf(buf, sizeof buf, R"({"at": %.5f, "move": [%d, 341]})", 3.6 + t, x);
    s.push_back(buf);
  }
  return s;
}

TEST(K9Level6, TheBarFillsInTheSameShakingTimeAtEveryFrameRate) {
  // 0.0055 a frame at 60 fps: 0.33 a second of shaking, so 1.18 takes about 3.6 s.
  struct Case {
    double rate, seconds;
    bool full;
  };
  const Case cases[] = {{30, 2.0, false}, {60, 2.0, false}, {120, 2.0, false}, {30, 4.0, true},
                        {60, 4.0, true},  {120, 4.0, true}};
  for (const Case& c : cases) {
    GameRun run("k9l6-rate-" + std::to_string(int(c.rate)));
    run.setFrameTime(1.0 / c.rate);
    std::vector<std::string> script{tap(0.5, "stapToStartBtn"), tapAt(kHitAt, 540, 1200)};
    const auto moves = smoothShake(c.seconds);
    script.insert(script.end(), moves.begin(), moves.end());
    ASSERT_EQ(run.run(script, "--level 6 --seconds " + std::to_string(3.6 + c.seconds + 0.05)), 0) << run.output();
    const auto bar = run.object("bgGreenAdd");
    ASSERT_TRUE(bar.is_object());
    if (c.full) {
      EXPECT_FALSE(run.active("circle")) << c.rate << " fps: the bar is full and the level won";
    } else {
      EXPECT_NEAR(bar["localScale"][1].get<double>(), 0.33 * c.seconds, 0.07) << c.rate << " fps";
      EXPECT_TRUE(run.active("circle")) << c.rate << " fps";
    }
  }
}

TEST(K9Level6, APressWithTheNeedleOutsideTheZoneLosesOnce) {
  struct Case {
    const char* side;
    double pressAt;
    const char* flag;  // the dog's snap at the air on the needle's side
  };
  const Case cases[] = {{"needle left", 0.7, "isLeft"}, {"needle right", 2.0, "isRight"}};
  for (const Case& c : cases) {
    GameRun run(std::string("k9l6-miss-") + c.flag);
    // More presses after the miss, on the screen and on the bite button, change nothing.
    ASSERT_EQ(run.run({tap(0.5, "stapToStartBtn"), tapAt(c.pressAt, 540, 1200), tapAt(c.pressAt + 0.3, 540, 1200),
                       tap(c.pressAt + 0.5, "biteBtn"), tapAt(c.pressAt + 1.5, 540, 1200)},
                      "--level 6 --seconds " + std::to_string(c.pressAt + 2.5)),
              0)
        << run.output();
    EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_6", "design::k9_playtime",
                                                       "progression:fail:k9_level_6"}))
        << c.side;
    // The dog snaps for just over 0.16 s; the lose panel follows 0.8 s later.
    EXPECT_NEAR(run.eventObjects().back().value("game_time", 0.0), c.pressAt + 0.2 + 0.8, 0.1) << c.side;
    EXPECT_TRUE(run.active("losePanel")) << c.side;
    EXPECT_EQ(run.prefs().count("K9Complete"), 0u) << c.side;
    // Every frame of the snap writes the side to the debug log: 1 for left, 2 for right.
    const std::string mark = std::string("[info] ") + (c.flag == std::string("isLeft") ? "1" : "2") + "\n";
    EXPECT_NE(run.debugLog().find(mark), std::string::npos) << c.side << "\n" << run.debugLog();
  }
}

TEST(K9TrackEnd, LevelsFourToSixLeadBackToTheDogChoiceAndTheTrackStartsOver) {
  GameRun run("k9-track-end");
  std::vector<std::string> s{tap(0.5, "tapToStartBtn"), tap(1.0, "ClickPipeLineOne"), tap(1.8, "ClickPipeLineOne"),
                             tap(2.6, "ClickPipeLineTwo"), tap(12.5, "nextBtn"),
                             // Level 5 from 12.6 s.
                             tap(13.0, "tapToStartBtn"), line(R"({"at": %.4f, "press": [540, 700]})", 13.5, ""),
                             line(R"({"at": %.4f, "move": [450, 820]})", 13.6, ""),
                             line(R"({"at": %.4f, "release": [450, 820]})", 18.0, ""), tap(22.0, "nextBtn"),
                             // Level 6 from 22.1 s.
                             tap(22.5, "stapToStartBtn"), tapAt(22.5 + kHitAt - 0.5, 540, 1200)};
  const auto moves = shake(25.5, 260);
  s.insert(s.end(), moves.begin(), moves.end());
  s.push_back(tap(36.0, "nextBtn"));
  ASSERT_EQ(run.run(s, "--level 4 --seconds 37"), 0) << run.output();
  auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("LevelNum"), 13) << run.output();
  EXPECT_EQ(prefs.at("K9Complete"), 1);
  const auto events = run.events();
  int completes = 0;
  for (const auto& e : events) completes += e.rfind("progression:complete:", 0) == 0;
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(events.back(), "progression:complete:k9_level_6");
  EXPECT_TRUE(run.active("kNineBtn") || run.active("trainMeBtn") || run.object("Level13(Clone)").is_object());

  // The next train-me starts the track over at its first level.
  GameRun again("k9-track-again");
  s.push_back(tap(37.5, "kNineBtn"));
  s.push_back(tap(38.0, "trainMeBtn"));
  ASSERT_EQ(again.run(s, "--level 4 --seconds 39"), 0) << again.output();
  prefs = again.prefs();
  EXPECT_EQ(prefs.at("K9"), 1);
  EXPECT_EQ(prefs.at("K9Complete"), 0);
  EXPECT_EQ(again.events().back(), "progression:start:k9_level_1");
}

}  // namespace
}  // namespace dw
