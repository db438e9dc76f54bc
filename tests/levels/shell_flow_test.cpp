// The dog choice and the shell panels, played headless through the real game.
#include <gtest/gtest.h>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

TEST(DogChoice, FirstLaunchShowsTheDogChoice) {
  GameRun run("shell-first");
  ASSERT_EQ(run.run({}, "--seconds 0.5"), 0) << run.output();
  EXPECT_TRUE(run.active("Level13(Clone)"));
  EXPECT_TRUE(run.active("prePanel/first"));
  EXPECT_FALSE(run.active("prePanel/second"));
  EXPECT_TRUE(run.active("sc1"));
  EXPECT_FALSE(run.active("setPanel"));
  EXPECT_TRUE(run.prefs().empty());  // reading never creates a key
  EXPECT_TRUE(run.events().empty());
}

TEST(DogChoice, EachTrackButtonShowsItsDogAndTheTrainMePage) {
  struct Case {
    const char* button;
    const char* view;
    const char* hidden;
    int dogSelect;
  };
  for (const Case& c : {Case{"kNineBtn", "sc3", "sc2", 1}, Case{"serviceBtn", "sc2", "sc3", 2}}) {
    GameRun run(std::string("shell-") + c.button);
    ASSERT_EQ(run.run({std::string(R"js({"at": 0.5, "tap": ")js") + c.button + "\"}"}, "--seconds 1"), 0) << run.output();
    EXPECT_TRUE(run.active(c.view)) << c.button;
    EXPECT_FALSE(run.active(c.hidden)) << c.button;
    EXPECT_FALSE(run.active("sc1")) << c.button;
    EXPECT_FALSE(run.active("prePanel/first")) << c.button;
    EXPECT_TRUE(run.active("prePanel/second")) << c.button;
    EXPECT_TRUE(run.active("setPanel")) << c.button;
    EXPECT_EQ(run.prefs().at("DogSelect"), c.dogSelect) << c.button;
  }
}

TEST(LevelLoader, BadStoredLevelNumbersShowTheDogChoice) {
  for (const char* level : {"0", "-3", "-13", "2147483647"}) {
    GameRun run(std::string("shell-bad-") + level);
    ASSERT_EQ(run.run({}, std::string("--seconds 0.5 --level ") + level), 0) << run.output();
    EXPECT_TRUE(run.active("Level13(Clone)")) << level;
    EXPECT_TRUE(run.active("prePanel/first")) << level;
  }
}

TEST(LevelLoader, ANumberBeyondTheTotalWrapsToItsTemplate) {
  GameRun run("shell-wrap");
  ASSERT_EQ(run.run({}, "--seconds 0.5 --level 14"), 0) << run.output();
  EXPECT_TRUE(run.active("Level1(Clone)"));
}

TEST(ShellPanels, SetButtonLeavesTheLevelForTheDogChoice) {
  GameRun run("shell-set");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.0, "tap": "setBtn"})js"}, "--level 1 --seconds 2"),
            0)
      << run.output();
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("LevelNum"), 13);
  EXPECT_EQ(prefs.at("K9"), 1);  // the level that was left stays the resume point
  EXPECT_TRUE(run.active("Level13(Clone)"));
  EXPECT_FALSE(run.active("Level1(Clone)"));
  // Leaving through the set button sends neither complete nor fail.
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_1"}));
}

TEST(ShellPanels, RetryReloadsTheSameLevelAndWritesNothing) {
  GameRun run("shell-retry");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js",
                     R"js({"at": 6.0, "tap": "barkBtn"})js", R"js({"at": 8.5, "tap": "restartBtn"})js"},
                    "--level 1 --seconds 9.5"),
            0)
      << run.output();
  EXPECT_EQ(run.prefs().at("LevelNum"), 1);
  EXPECT_FALSE(run.active("losePanel"));
  EXPECT_TRUE(run.active("stapToStartBtn"));  // a fresh copy of the level waits for its start tap
  const auto events = run.events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3], "progression:start:k9_level_1");
}

}  // namespace
}  // namespace dw
