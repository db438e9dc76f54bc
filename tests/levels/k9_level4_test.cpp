// The tunnel level, played headless through the real game, and its orientation rule.
#include <gtest/gtest.h>

#include "game/levels/k9/level4/level4.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

TEST(K9Level4Route, OpensOnlyForTheFirstSectionAt180AndTheSecondAlongTheRun) {
  struct Case {
    float one, two;
    bool open;
  };
  const Case cases[] = {{180, 0, true},   {180, 180, true}, {180, 90, false}, {180, 270, false},
                        {0, 0, false},    {90, 180, false}, {270, 0, false},  {180, 360, false},
                        {179.99f, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(Level4::RouteOpen(c.one, c.two), c.open) << c.one << ", " << c.two;
}

std::string tap(double at, const char* target) {
  return "{\"at\": " + std::to_string(at) + ", \"tap\": \"" + target + "\"}";
}

float yaw(const GameRun& run, const std::string& name) {
  const auto o = run.object(name);
  return o.is_object() ? o["eulerAngles"][1].get<float>() : -1.0f;
}

TEST(K9Level4, TurningBothTunnelsOpenSendsTheDogAlongTheRouteToItsBowl) {
  GameRun run("k9l4-win");
  ASSERT_EQ(run.run({tap(0.5, "tapToStartBtn"), tap(1.0, "ClickPipeLineOne"), tap(1.8, "ClickPipeLineOne"),
                     tap(2.6, "ClickPipeLineTwo"),
                     // During the walk taps are not handled: the dog and the sections stay as they are.
                     tap(5.0, "ClickPipeLineTwo"), tap(6.0, "Dog_Police")},
                    "--level 4 --until-active winnerPanel --timeout 30"),
            0)
      << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_4", "design::k9_playtime",
                                                     "progression:complete:k9_level_4"}));
  // Play time runs from the start tap: the last turn 0.5 s, the walk 7.4 s and the 1.5 s delay.
  EXPECT_NEAR(run.eventObjects()[1].value("value", 0.0), 2.6 - 0.53 + 0.5 + 7.4 + 1.5, 0.3);
  EXPECT_EQ(run.prefs().at("K9"), 4);
  EXPECT_TRUE(run.active("winnerPanel"));
  EXPECT_FALSE(run.active("levelFourPanel"));
  const auto dog = run.object("Level4(Clone)/Dog_Police");
  ASSERT_TRUE(dog.is_object());
  EXPECT_NEAR(dog["position"][0].get<float>(), -15.348f, 1e-3f);
  EXPECT_NEAR(dog["position"][1].get<float>(), 0.141f, 1e-3f);
  EXPECT_NEAR(dog["position"][2].get<float>(), 25.855f, 1e-3f);
  EXPECT_NEAR(yaw(run, "Level4(Clone)/Dog_Police"), 180.0f, 1e-2f);
  EXPECT_EQ(yaw(run, "ClickPipeLineTwo"), 180.0f);
}

TEST(K9Level4, TapsBeforeTheStartAndDuringAnotherTurnAreIgnored) {
  GameRun run("k9l4-ignored");
  // The first tap lands on the start button that covers the screen: it starts the level, and the
  // press made before the start turns nothing.
  ASSERT_EQ(run.run({tap(0.2, "ClickPipeLineOne"), tap(1.0, "ClickPipeLineOne"), tap(1.2, "ClickPipeLineTwo")},
                    "--level 4 --seconds 2.5"),
            0)
      << run.output();
  EXPECT_EQ(yaw(run, "ClickPipeLineOne"), 90.0f);
  EXPECT_EQ(yaw(run, "ClickPipeLineTwo"), 90.0f);
}

TEST(K9Level4, FourTurnsBringASectionBackToExactlyZero) {
  GameRun run("k9l4-full-turn");
  ASSERT_EQ(run.run({tap(0.5, "tapToStartBtn"), tap(1.0, "ClickPipeLineOne"), tap(1.7, "ClickPipeLineOne"),
                     tap(2.4, "ClickPipeLineOne"), tap(3.1, "ClickPipeLineOne")},
                    "--level 4 --seconds 4"),
            0)
      << run.output();
  EXPECT_EQ(yaw(run, "ClickPipeLineOne"), 0.0f);
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_4"}));
}

TEST(K9Level4, ASectionFoundOpenNoLongerTurnsBeforeTheWalkStarts) {
  // The second section is open first; the first section's last turn ends about 2.9 s in. Taps on the
  // second section in every frame around that moment must not turn it under the walking dog.
  GameRun run("k9l4-gap");
  std::vector<std::string> script{tap(0.5, "tapToStartBtn"), tap(1.0, "ClickPipeLineTwo"),
                                  tap(1.7, "ClickPipeLineOne"), tap(2.4, "ClickPipeLineOne")};
  for (double at = 2.8; at < 3.2; at += 0.0667) script.push_back(tap(at, "ClickPipeLineTwo"));
  ASSERT_EQ(run.run(script, "--level 4 --seconds 5"), 0) << run.output();
  EXPECT_EQ(yaw(run, "ClickPipeLineTwo"), 180.0f);
  EXPECT_EQ(yaw(run, "ClickPipeLineOne"), 180.0f);
}

}  // namespace
}  // namespace dw
