// The dog choice and the shell panels, played headless through the real game.
#include <gtest/gtest.h>

#include "engine/render/bitmap.h"
#include "tests/levels/game_run.h"
#include "tests/levels/picture_variance.h"

namespace dw {
namespace {

using testing::GameRun;

// Plays the game headless with scripted taps, then checks which objects are active, which
// preferences are stored and which events were sent. Each test makes a GameRun under its own name
// and runs it before asking about the result, because the queries look at what the run left
// behind. The exit status is asserted first, with the program's output as the message, so that a
// failed start does not show up as a list of inactive objects. The last test takes pictures
// instead and measures how much the brightness varies where an actor should stand.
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
  // The hidden view is the one the other button opens, so swapping the two buttons fails both the
  // view checks and the stored number.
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
  // Zero, negatives (among them the dog choice's own 13 negated) and the largest int, where adding
  // one would overflow.
  for (const char* level : {"0", "-3", "-13", "2147483647"}) {
    GameRun run(std::string("shell-bad-") + level);
    ASSERT_EQ(run.run({}, std::string("--seconds 0.5 --level ") + level), 0) << run.output();
    EXPECT_TRUE(run.active("Level13(Clone)")) << level;
    EXPECT_TRUE(run.active("prePanel/first")) << level;
  }
}

TEST(LevelLoader, ANumberBeyondTheTotalWrapsToItsTemplate) {
  GameRun run("shell-wrap");
  // 14 is one past the dog choice's 13 and must come out as Level1, not as the dog choice that bad
  // numbers lead to.
  ASSERT_EQ(run.run({}, "--seconds 0.5 --level 14"), 0) << run.output();
  EXPECT_TRUE(run.active("Level1(Clone)"));
}

TEST(ShellPanels, SetButtonLeavesTheLevelForTheDogChoice) {
  GameRun run("shell-set");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.0, "tap": "setBtn"})js"}, "--level 1 --seconds 2"),
            0)
      << run.output();
  const auto prefs = run.prefs();
  // LevelNum follows the level on show, so leaving level 1 turns it into 13.
  EXPECT_EQ(prefs.at("LevelNum"), 13);
  EXPECT_EQ(prefs.at("K9"), 1);  // the level that was left stays the resume point
  EXPECT_TRUE(run.active("Level13(Clone)"));
  EXPECT_FALSE(run.active("Level1(Clone)"));
  // Leaving through the set button sends neither complete nor fail.
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_1"}));
}

TEST(ShellPanels, RetryReloadsTheSameLevelAndWritesNothing) {
  GameRun run("shell-retry");
  // The restart tap at 8.5 s leaves one second for the reload before the checks.
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js",
                     R"js({"at": 6.0, "tap": "barkBtn"})js", R"js({"at": 8.5, "tap": "restartBtn"})js"},
                    "--level 1 --seconds 9.5"),
            0)
      << run.output();
  EXPECT_EQ(run.prefs().at("LevelNum"), 1);
  EXPECT_FALSE(run.active("losePanel"));
  EXPECT_TRUE(run.active("stapToStartBtn"));  // a fresh copy of the level waits for its start tap
  const auto events = run.events();
  // A fatal check, because events[3] would read past the end of a shorter list. The fourth event
  // is the reloaded copy's start, sent before its start button is tapped.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3], "progression:start:k9_level_1");
}


TEST(Pictures, TheDogChoiceAndTheFirstLevelShowTheirActors) {
  struct Region {
    const char* what;
    float x0, y0, x1, y1;
  };
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::string flags;
    std::vector<Region> regions;
  };
  const Case cases[] = {
      {"dog-choice", {}, "--at 1 --screen 270x480",
       {{"the police dog", 0.05f, 0.3f, 0.45f, 0.62f}, {"the service dog", 0.55f, 0.3f, 0.95f, 0.62f}}},
      {"k9-level1",
       {R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.5, "tap": "Male_Drugs0607 (1)"})js"},
       "--level 1 --at 2.5 --screen 270x480",
       {{"the man", 0.1f, 0.2f, 0.4f, 0.6f}, {"the girl", 0.65f, 0.25f, 0.9f, 0.55f},
        {"the dog", 0.3f, 0.45f, 0.6f, 0.7f}}},
  };
  for (const Case& c : cases) {
    GameRun run(std::string("shot-") + c.name);
    const auto png = run.dir() / "shot.png";
    // The status is kept, not asserted at once, so that a missing GL context can be told from a
    // real failure.
    const int status = run.shot(c.script, c.flags, png);
    // A machine that cannot give this process an offscreen GL context cannot take pictures.
    if (status != 0 && run.output().find("could not") != std::string::npos) GTEST_SKIP() << run.output();
    ASSERT_EQ(status, 0) << run.output();
    const Bitmap image = Bitmap::load(png);
    ASSERT_EQ(image.width, 270) << c.name;
    for (const Region& r : c.regions) {
      // An evenly coloured region has variance 0. More than 0.004 means a standard deviation above
      // about 0.063, so something with contrast is drawn there.
      EXPECT_GT(test::brightnessVariance(image, r.x0, r.y0, r.x1, r.y1), 0.004) << c.name << ": " << r.what;
    }
  }
}

}  // namespace
}  // namespace dw
