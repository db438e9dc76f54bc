// The result panels say why a level was lost and, at the end of a track, that the track is done:
// each level's lines, played headless through the real game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

// Finds the panel's text object by its path in the scene as the run left it, and returns the text
// of its first Text component. A missing object, component or text field gives an empty string, so
// the caller's comparison fails instead of the lookup.
std::string message(const GameRun& run, const std::string& panel) {
  const auto o = run.object(panel + "/Card/Message");
  if (!o.is_object()) return "";
  for (const auto& c : o["components"]) {
    if (c.value("type", "") == "Text") return c["fields"].value("text", "");
  }
  return "";
}

TEST(ResultLines, EachWayToLoseOrWinHasItsLine) {
  struct Case {
    const char* what;
    int level;
    // Raw strings need the js delimiter here: a name ending in (1) followed by a quote would close
    // a plain raw string early.
    std::vector<std::string> script;
    const char* panel;
    const char* line;
  };
  const Case cases[] = {
      {"barked at the girl", 1,
       {R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js",
        R"js({"at": 6.0, "tap": "barkBtn"})js"},
       "losePanel", "Your dog barked at someone with no drugs."},
      {"let the man pass", 1,
       {R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js",
        R"js({"at": 6.0, "tap": "Male_Drugs0607 (1)"})js", R"js({"at": 6.034, "tap": "dawdleBtn"})js"},
       "losePanel", "Your dog let the one with the drugs walk by."},
      {"ran into a barrier", 2, {R"js({"at": 0.5, "tap": "tapToStartBtn"})js"}, "losePanel", "Your dog ran into a barrier."},
      {"a level in the middle of the track", 4,
       {R"js({"at": 0.5, "tap": "tapToStartBtn"})js", R"js({"at": 1.0, "tap": "ClickPipeLineOne"})js",
        R"js({"at": 1.8, "tap": "ClickPipeLineOne"})js", R"js({"at": 2.6, "tap": "ClickPipeLineTwo"})js"},
       "winnerPanel", "Good dog! On to the next job."},
  };
  for (const Case& c : cases) {
    // Both level 1 cases share the run name "lines-1", so this trace tells them apart in a
    // failure.
    SCOPED_TRACE(c.what);
    GameRun run(std::string("lines-") + std::to_string(c.level));
    // A failed run ends the whole test, later cases included; a wrong line below fails only its
    // own case.
    ASSERT_EQ(run.run(c.script, "--level " + std::to_string(c.level) + " --until-active " + c.panel + " --timeout 30"), 0)
        << run.output();
    EXPECT_EQ(message(run, c.panel), c.line);
  }
}

TEST(ResultLines, TheLastLevelOfATrackSaysTheTrackIsDone) {
  GameRun run("lines-track");
  // x stays at 885 while y goes from 341 to 1041: 700 px in 1.5 s, done at 4.5 s.
  const std::string pull = R"js({"at": 3.0, "drag": {"from": [885, 341], "to": [885, 1041], "seconds": 1.5}})js";
  // Service levels count from 7, so 12 is the sixth.
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "tapToStartBtn"})js", pull}, "--level 12 --until-active winnerPanel --timeout 30"),
            0)
      << run.output();
  EXPECT_EQ(message(run, "winnerPanel"), "You finished the service dog track!");
}

}  // namespace
}  // namespace dw
