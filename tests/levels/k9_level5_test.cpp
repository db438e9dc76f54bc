// The drug search, played headless through the real game, and the sniffing fan's test.
#include <cmath>

#include <gtest/gtest.h>

#include "game/levels/k9/level5/level5.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

TEST(K9Level5Fan, InsideOnlyWithinHalfTheOpeningAndTheRadius) {
  const Vec3 origin(0), forward(0, 0, 1);
  struct Case {
    const char* what;
    Vec3 target;
    bool inside;
  };
  const float r = 1.0f;
  const Case cases[] = {
      {"straight ahead, near", Vec3(0, 0, r), true},
      {"29 degrees off", Vec3(std::sin(0.5061f), 0, std::cos(0.5061f)) * r, true},
      {"31 degrees off", Vec3(std::sin(0.5411f), 0, std::cos(0.5411f)) * r, false},
      {"straight ahead at 1.49", Vec3(0, 0, 1.49f), true},
      {"straight ahead at the radius", Vec3(0, 0, 1.5f), false},
      {"behind", Vec3(0, 0, -0.5f), false},
      {"on the attacker itself", Vec3(0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Level5::InsideFan(origin, forward, c.target, 60, 1.5f), c.inside) << c.what;
}

TEST(K9Level5Fan, ADotProductRoundedPastOneStillCountsAsStraightAhead) {
  // A forward vector a hair longer than 1 pushes the dot product past 1, where acos gives NaN.
  EXPECT_TRUE(Level5::InsideFan(Vec3(0), Vec3(0, 0, 1.0000002f), Vec3(0, 0, 1), 60, 1.5f));
  EXPECT_FALSE(Level5::InsideFan(Vec3(0), Vec3(0, 0, -1.0000002f), Vec3(0, 0, 1), 60, 1.5f));
}

const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";
// Steer up and to the left of the screen (away from the camera, towards the drug's desk).
const std::vector<std::string> kSteerToDrugs{R"js({"at": 1.0, "press": [540, 700]})js",
                                             R"js({"at": 1.1, "move": [450, 820]})js",
                                             R"js({"at": 5.5, "release": [450, 820]})js"};

bool fieldOf(const GameRun& run, const char* field) {
  const auto level = run.object("Level5(Clone)");
  if (!level.is_object()) return false;
  for (const auto& c : level["components"]) {
    if (c["type"] == "Level5") return c["fields"][field].get<bool>();
  }
  return false;
}

TEST(K9Level5, SteeringTheDogToTheDeskFindsTheDrugsAndWins) {
  GameRun run("k9l5-win");
  std::vector<std::string> script{kStart};
  script.insert(script.end(), kSteerToDrugs.begin(), kSteerToDrugs.end());
  ASSERT_EQ(run.run(script, "--level 5 --until-active winnerPanel --timeout 30"), 0) << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_5", "design::k9_playtime",
                                                     "progression:complete:k9_level_5"}));
  EXPECT_EQ(run.prefs().at("K9"), 5);
  EXPECT_TRUE(run.active("winnerPanel"));
  EXPECT_FALSE(run.active("JoyStickPanel(Clone)"));
  EXPECT_FALSE(run.active("xRaySector"));
  // The joystick landed under the level's own canvas, and the builder's fan never shows beside
  // the tinted one.
  EXPECT_TRUE(run.object("Level5(Clone)/Canvas/JoyStickPanel(Clone)").is_object());
  EXPECT_FALSE(run.active("Dog_Police/mesh"));
}

TEST(K9Level5, AfterTheFindTheDogStaysPutAndTheWinnerFollowsThreeAndAHalfSecondsLater) {
  // Two runs of the same play: one stopped just before the winner panel is due, one just after.
  std::vector<std::string> script{kStart};
  script.insert(script.end(), kSteerToDrugs.begin(), kSteerToDrugs.end());
  GameRun whole("k9l5-timing");
  ASSERT_EQ(whole.run(script, "--level 5 --until-active winnerPanel --timeout 30"), 0) << whole.output();
  const double winnerAt = whole.eventObjects().back().value("game_time", 0.0);
  const auto endPos = whole.object("Level5(Clone)/Dog_Police")["position"];

  GameRun found("k9l5-found");
  ASSERT_EQ(found.run(script, "--level 5 --seconds " + std::to_string(winnerAt - 3.4)), 0) << found.output();
  EXPECT_TRUE(fieldOf(found, "isFindDrug"));
  EXPECT_FALSE(found.active("winnerPanel"));
  const auto foundPos = found.object("Level5(Clone)/Dog_Police")["position"];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(foundPos[i].get<float>(), endPos[i].get<float>(), 1e-4f);

  GameRun before("k9l5-before-find");
  ASSERT_EQ(before.run(script, "--level 5 --seconds " + std::to_string(winnerAt - 3.6)), 0) << before.output();
  EXPECT_FALSE(fieldOf(before, "isFindDrug"));
}

TEST(K9Level5, TheDogStaysInTheRoomAndInThePictureWhereverItIsSteered) {
  // Eight seconds of steering carry the dog over 10 units: far through any wall it could pass.
  struct Case {
    const char* name;
    int toX, toY;  // where the finger moves from (540, 1200)
  };
  const Case cases[] = {{"left", 380, 1200}, {"right", 700, 1200}, {"towards the camera", 540, 1360}, {"away", 540, 1040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run(std::string("k9l5-room-") + c.name);
    const std::vector<std::string> script{
        kStart, R"js({"at": 1.0, "press": [540, 1200]})js",
        "{\"at\": 1.1, \"move\": [" + std::to_string(c.toX) + ", " + std::to_string(c.toY) + "]}"};
    ASSERT_EQ(run.run(script, "--level 5 --seconds 9.5"), 0) << run.output();
    const auto dog = run.object("Level5(Clone)/Dog_Police");
    ASSERT_TRUE(dog.is_object());
    const float x = dog["position"][0].get<float>(), z = dog["position"][2].get<float>();
    // Inside the back wall (z = -7.5) and in the picture: a 9:16 screen, the narrowest view the
    // camera frames, shows the floor to z = 2.1 and x = +-(2.3 - 0.186 z); the dog's middle stays
    // at least 0.4 inside that, so its nose does too.
    EXPECT_GT(z, -7.2f);
    EXPECT_LT(z, 1.65f);
    EXPECT_LT(std::fabs(x), 2.3f - 0.186f * z - 0.4f + 0.05f);
  }
}

TEST(K9Level5, ACueAboveTheDogPulsesWhileTheFanIsRedAndGoesAtTheFind) {
  // The fan's red is told by a second sign too: the cue shows once the drug is in the fan.
  std::vector<std::string> script{kStart};
  script.insert(script.end(), kSteerToDrugs.begin(), kSteerToDrugs.end());
  GameRun close("k9l5-cue");
  ASSERT_EQ(close.run(script, "--level 5 --until-active sniffCue --timeout 30"), 0) << close.output();
  EXPECT_FALSE(fieldOf(close, "isFindDrug"));
  const auto drug = close.object("drugTrans")["position"];
  const auto dog = close.object("Level5(Clone)/Dog_Police")["position"];
  const float dx = drug[0].get<float>() - dog[0].get<float>(), dz = drug[2].get<float>() - dog[2].get<float>();
  EXPECT_LT(std::sqrt(dx * dx + dz * dz), Level5::kSniffRadius);

  GameRun far("k9l5-cue-far");
  ASSERT_EQ(far.run(script, "--level 5 --seconds 1.5"), 0) << far.output();
  EXPECT_FALSE(far.active("sniffCue"));

  GameRun won("k9l5-cue-won");
  ASSERT_EQ(won.run(script, "--level 5 --until-active winnerPanel --timeout 30"), 0) << won.output();
  EXPECT_FALSE(won.active("sniffCue"));
}

TEST(K9Level5, NothingMovesBeforeTheStartTap) {
  GameRun run("k9l5-waiting");
  ASSERT_EQ(run.run({R"js({"at": 0.3, "drag": {"from": [200, 300], "to": [200, 900], "seconds": 1.0}})js"},
                    "--level 5 --seconds 1.2"),
            0)
      << run.output();
  const auto dog = run.object("Level5(Clone)/Dog_Police");
  ASSERT_TRUE(dog.is_object());
  EXPECT_NEAR(dog["position"][0].get<float>(), 0.0f, 1e-4f);
  EXPECT_NEAR(dog["position"][2].get<float>(), 0.4f, 1e-4f);
  EXPECT_FALSE(run.active("JoyStickPanel(Clone)"));
  EXPECT_FALSE(run.active("Dog_Police/sector"));
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:k9_level_5"}));
}

}  // namespace
}  // namespace dw
