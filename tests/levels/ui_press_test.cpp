// A tap on a shell button (Home's neighbour Sound) is the button's alone: the level under it never
// takes it for a bite, a jump or any other move of its own.
#include <gtest/gtest.h>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

TEST(ShellButtons, TheSoundButtonIsNoLevelInput) {
  struct Case {
    const char* what;
    int level;
    const char* start;   // the level's start button
    double soundAt;      // when Sound is tapped, in play
    double endAt;
    const char* component;  // a component whose field must stay false (none: only no loss)
    const char* field;
  };
  const Case cases[] = {
      // The needle is far left at 0.7 s: a press there would be a missed bite and lose the level.
      {"bite phase", 6, "stapToStartBtn", 0.7, 2.5, "", ""},
      // The dog is running: a tap anywhere else makes it jump.
      {"running course", 2, "tapToStartBtn", 1.5, 1.6, "DogEightClick", "isJump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run(std::string("sound-") + std::to_string(c.level));
    char sound[96];
    std::snprintf(sound, sizeof sound, R"({"at": %.3f, "tap": "muteBtn"})", c.soundAt);
    char start[96];
    std::snprintf(start, sizeof start, R"({"at": 0.5, "tap": "%s"})", c.start);
    ASSERT_EQ(run.run({start, sound}, "--level " + std::to_string(c.level) + " --seconds " + std::to_string(c.endAt)),
              0)
        << run.output();
    EXPECT_FALSE(run.active("losePanel"));
    for (const auto& e : run.events()) EXPECT_EQ(e.find("fail"), std::string::npos) << e;
    if (*c.component) {
      bool seen = false;
      const auto dump = run.dump();
      for (const auto& o : dump["objects"]) {
        for (const auto& comp : o["components"]) {
          if (comp.value("type", "") != c.component) continue;
          seen = true;
          EXPECT_FALSE(comp["fields"].value(c.field, true)) << o["path"];
        }
      }
      EXPECT_TRUE(seen) << c.component;
    }
  }
}

}  // namespace
}  // namespace dw
