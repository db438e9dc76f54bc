// The first police-dog level, played headless through the real game with input scripts.
#include <gtest/gtest.h>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "stapToStartBtn"})js";
const char* const kTapMan = R"js({"at": 1.5, "tap": "Male_Drugs0607 (1)"})js";

float designValue(const GameRun& run) {
  for (const auto& e : run.eventObjects()) {
    if (e.value("kind", "") == "design") return e.value("value", -1.0f);
  }
  return -1.0f;
}

TEST(K9Level1, TappingTheManFindsTheDrugsAndWins) {
  GameRun run("k9l1-win");
  ASSERT_EQ(run.run({kStart, kTapMan}, "--level 1 --until-active winnerPanel --timeout 30"), 0) << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_1", "design::k9_playtime",
                                                     "progression:complete:k9_level_1"}));
  // Counting runs from tap-to-start to the panel step, about 12 s of finding, arrest and delay.
  EXPECT_NEAR(designValue(run), 12.2f, 0.5f);
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("K9"), 1);
  EXPECT_EQ(prefs.at("K9Complete"), 0);
  EXPECT_EQ(prefs.at("LevelNum"), 1);
  EXPECT_TRUE(run.active("winnerPanel"));
  EXPECT_FALSE(run.active("setPanel"));
  EXPECT_FALSE(run.active("LevelOnePanel"));
  // The drugs stayed where they were pulled out: they now belong to the level, not to the man.
  EXPECT_TRUE(run.object("Level1(Clone)/drug").is_object());
}

TEST(K9Level1, BarkingAtTheGirlLosesWithTheUsualPanelStep) {
  GameRun run("k9l1-bark-girl");
  // The girl is sniffed first (turn 0.4 s, walk 1 s, sniff 1 s, back 1 s); then the buttons judge her.
  ASSERT_EQ(run.run({kStart, R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js", R"js({"at": 6.0, "tap": "barkBtn"})js"},
                    "--level 1 --until-active losePanel --timeout 30"),
            0)
      << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_1", "design::k9_playtime",
                                                     "progression:fail:k9_level_1"}));
  EXPECT_TRUE(run.active("losePanel"));
  EXPECT_FALSE(run.active("setPanel"));
}

TEST(K9Level1, DawdlingAtTheGirlSniffsReturnsAndTakesOrdersAgain) {
  GameRun run("k9l1-dawdle-girl");
  ASSERT_EQ(run.run({kStart, R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js", R"js({"at": 6.0, "tap": "dawdleBtn"})js",
                     R"js({"at": 10.5, "tap": "Male_Drugs0607 (1)"})js"},
                    "--level 1 --until-active winnerPanel --timeout 40"),
            0)
      << run.output();
  EXPECT_EQ(run.events().back(), "progression:complete:k9_level_1");
}

TEST(K9Level1, LettingTheManPassFailsAfterTheDogArrives) {
  GameRun run("k9l1-dawdle-man");
  // With the buttons on screen after the girl's trip, select the man and press "Let pass" while the
  // buttons are still sliding out.
  ASSERT_EQ(run.run({kStart, R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js", R"js({"at": 6.0, "tap": "Male_Drugs0607 (1)"})js",
                     R"js({"at": 6.034, "tap": "dawdleBtn"})js"},
                    "--level 1 --until-active losePanel --timeout 30"),
            0)
      << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_1", "design::k9_playtime",
                                                     "progression:fail:k9_level_1"}));
  // The fail panel comes 2.35 s after the dog reaches the man (1 s walk after the press).
  const auto events = run.eventObjects();
  EXPECT_NEAR(events.back().value("game_time", 0.0), 6.07 + 1.0 + 2.35, 0.15);
}

TEST(K9Level1, ThePressThatStartsTheLevelSelectsNobody) {
  // The start button covers the screen: a tap on the man while it is up starts the level, and that
  // press (made before the level started) must not send the dog.
  GameRun run("k9l1-early");
  ASSERT_EQ(run.run({R"js({"at": 0.3, "tap": "Male_Drugs0607 (1)"})js"}, "--level 1 --seconds 3"), 0) << run.output();
  EXPECT_FALSE(run.active("stapToStartBtn"));
  const auto level = run.object("Level1(Clone)");
  ASSERT_TRUE(level.is_object());
  bool checked = false;
  for (const auto& c : level["components"]) {
    if (c["type"] != "FirstLevel") continue;
    EXPECT_TRUE(c["fields"]["isGameStart"].get<bool>());
    EXPECT_FALSE(c["fields"]["isRight"].get<bool>());
    EXPECT_FALSE(c["fields"]["isLeft"].get<bool>());
    EXPECT_FALSE(c["fields"]["isButtonClick"].get<bool>());
    checked = true;
  }
  EXPECT_TRUE(checked);
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_1"}));
}

TEST(K9Level1, ButtonsPressedBeforeAnyoneIsSelectedAreOffScreen) {
  // Bark and "Let pass" wait off screen until a person is selected, so the dog cannot be left busy
  // with nobody to judge.
  GameRun run("k9l1-nobody");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js"}, "--level 1 --seconds 1.5"), 0) << run.output();
  for (const char* button : {"barkBtn", "dawdleBtn"}) {
    const auto o = run.object(button);
    ASSERT_TRUE(o.is_object()) << button;
    // Pixels: the button's pivot is beyond the 1080-pixel-wide screen on its side.
    const float x = o["position"][0].get<float>();
    EXPECT_TRUE(x < 0.0f || x > 1080.0f) << button << " at x " << x;
  }
}

TEST(K9Level1, FromAnEmptyDataFolderToTheSecondLevel) {
  GameRun run("k9l1-flow");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "kNineBtn"})js", R"js({"at": 1.0, "tap": "trainMeBtn"})js",
                     R"js({"at": 2.0, "tap": "stapToStartBtn"})js", R"js({"at": 3.0, "tap": "Male_Drugs0607 (1)"})js",
                     R"js({"at": 16.5, "tap": "nextBtn"})js"},
                    "--seconds 17.5"),
            0)
      << run.output();
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("DogSelect"), 1);
  EXPECT_EQ(prefs.at("LevelNum"), 2);
  EXPECT_EQ(prefs.at("K9"), 2);  // the second level has started
  EXPECT_TRUE(run.active("Level2(Clone)"));
  const auto events = run.events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], "progression:start:k9_level_1");
  EXPECT_EQ(events[2], "progression:complete:k9_level_1");
  EXPECT_FALSE(run.active("winnerPanel"));
}

}  // namespace
}  // namespace dw
