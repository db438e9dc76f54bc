// The pause menu, driven headless through the real game: a pause stops game time and everything on
// it and changes nothing else, Escape, the pause button and the app going to the background open it,
// its settings reach settings.json and come back after a restart, and progress is reset only after
// the confirmation.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using nlohmann::json;
using testing::GameRun;

const char* const kStart = R"js({"at": 0.5, "tap": "stapToStartBtn"})js";
const char* const kTapMan = R"js({"at": 1.5, "tap": "Male_Drugs0607 (1)"})js";

std::string at(double seconds, const std::string& action) {
  std::ostringstream line;
  line << "{\"at\": " << seconds << ", " << action << "}";
  return line.str();
}

std::vector<json> jsonLines(const std::filesystem::path& file, const char* dropKey = nullptr) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (dropKey) j.erase(dropKey);
    out.push_back(j);
  }
  return out;
}

// Every object's path, activity, placement and components at the end of a run, but for the pause
// menu's own (the frame count and run time left out).
json sceneState(const GameRun& run) {
  const json d = run.dump();
  json out = json::array();
  if (!d.is_object()) return out;
  for (const auto& o : d["objects"])
    if (o.value("path", "").rfind("Main/PauseMenu", 0) != 0) out.push_back(o);
  return out;
}

// The first object whose state differs between two scene states, as "PATH: A != B"; "" when equal.
std::string firstDifference(const json& a, const json& b) {
  if (a.size() != b.size()) return "object counts " + std::to_string(a.size()) + " != " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    for (const auto& [key, value] : a[i].items()) {
      if (b[i].contains(key) && b[i][key] == value) continue;
      return a[i].value("path", "?") + " " + key + ": " + value.dump().substr(0, 400) + " != " +
             (b[i].contains(key) ? b[i][key].dump().substr(0, 400) : "none");
    }
  }
  return "";
}

// The reflected fields of an object's component in the last dump.
json fields(const GameRun& run, const std::string& object, const std::string& type) {
  const json o = run.object(object);
  if (!o.is_object()) return json::object();
  for (const auto& c : o["components"])
    if (c.value("type", "") == type) return c["fields"];
  return json::object();
}

std::string text(const GameRun& run, const std::string& object) { return fields(run, object, "Text").value("text", ""); }

TEST(PauseMenu, APauseInTheMiddleOfALevelChangesNothingButTheClock) {
  // K9 level 1 won straight through, and again with Escape pressed while the dog is on its way and
  // 2.5 s later (every later action 2.5 s later too): the same analytics, sounds and vibrations at
  // the same game times, and the same scene at the end.
  GameRun plain("pause-plain");
  ASSERT_EQ(plain.run({kStart, kTapMan}, "--level 1 --until-active winnerPanel --timeout 40"), 0) << plain.output();
  GameRun paused("pause-paused");
  ASSERT_EQ(paused.run({kStart, kTapMan, at(2.2, R"("key": "Escape")"), at(4.7, R"("key": "Escape")")},
                       "--level 1 --until-active winnerPanel --timeout 40"),
            0)
      << paused.output();
  EXPECT_NE(paused.debugLog().find("game paused"), std::string::npos);
  EXPECT_EQ(jsonLines(paused.dir() / "analytics.jsonl", "wall_time"), jsonLines(plain.dir() / "analytics.jsonl", "wall_time"));
  EXPECT_EQ(jsonLines(paused.dir() / "sound_log.jsonl"), jsonLines(plain.dir() / "sound_log.jsonl"));
  EXPECT_EQ(jsonLines(paused.dir() / "haptics_log.jsonl"), jsonLines(plain.dir() / "haptics_log.jsonl"));
  EXPECT_EQ(firstDifference(sceneState(paused), sceneState(plain)), "");
  EXPECT_EQ(paused.dump()["time"], plain.dump()["time"]);
  EXPECT_GT(paused.dump()["frame"].get<int>(), plain.dump()["frame"].get<int>() + 60);
}

TEST(PauseMenu, WhilePausedNothingOnGameTimeMoves) {
  // Paused while the dog walks; one run ends 1 s into the pause, the other 4 s into it: the scenes
  // (walk tweens, animation, physics) and the logs are the same, and game time stood still.
  GameRun shortPause("pause-short"), longPause("pause-long");
  const std::vector<std::string> script = {kStart, kTapMan, at(2.0, R"("key": "Escape")")};
  ASSERT_EQ(shortPause.run(script, "--level 1 --seconds 3"), 0) << shortPause.output();
  ASSERT_EQ(longPause.run(script, "--level 1 --seconds 6"), 0) << longPause.output();
  EXPECT_NE(longPause.output().find("of it game time (the rest paused)"), std::string::npos) << longPause.output();
  EXPECT_NEAR(longPause.dump()["time"].get<double>(), 2.0, 0.05);
  EXPECT_EQ(longPause.dump()["time"], shortPause.dump()["time"]);
  EXPECT_EQ(firstDifference(sceneState(longPause), sceneState(shortPause)), "");
  EXPECT_EQ(jsonLines(longPause.dir() / "sound_log.jsonl"), jsonLines(shortPause.dir() / "sound_log.jsonl"));
  EXPECT_TRUE(longPause.active("PauseMenu/menu"));
}

TEST(PauseMenu, EscapeThePauseButtonAndTheBackgroundOpenItAndEscapeAndResumeCloseIt) {
  const struct {
    const char* name;
    std::vector<std::string> script;
    bool open;
  } cases[] = {
      {"escape opens", {at(1.0, R"("key": "Escape")")}, true},
      {"escape again closes", {at(1.0, R"("key": "Escape")"), at(1.5, R"("key": "Escape")")}, false},
      {"the pause button opens", {at(1.0, R"("tap": "pauseBtn")")}, true},
      {"resume closes", {at(1.0, R"("tap": "pauseBtn")"), at(1.5, R"("tap": "resumeBtn")")}, false},
      {"a tap beside the card does not close it", {at(1.0, R"("tap": "pauseBtn")"), at(1.5, R"("tap": [5, 5])")}, true},
      {"going to the background opens", {at(1.0, R"("background": true)")}, true},
      {"coming back stays paused", {at(1.0, R"("background": true)"), at(1.5, R"("background": true)")}, true},
      {"escape leaves the confirmation first",
       {at(1.0, R"("tap": "pauseBtn")"), at(1.5, R"("tap": "resetBtn")"), at(2.0, R"("key": "Escape")")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run("pause-open");
    ASSERT_EQ(run.run(c.script, "--level 2 --seconds 2.5"), 0) << run.output();
    EXPECT_EQ(run.active("PauseMenu/menu"), c.open);
    EXPECT_EQ(run.active("PauseMenu/menu/Card"), c.open);
    EXPECT_FALSE(run.active("PauseMenu/menu/Confirm"));
    // Game time stopped the frame after the menu opened at 1 s, and ran on after it closed.
    const double time = run.dump()["time"].get<double>();
    EXPECT_EQ(time < 1.1, c.open) << time;
  }
}

TEST(PauseMenu, VolumesAndVibrationGoToSettingsJsonAndComeBackAfterARestart) {
  GameRun run("pause-settings");
  std::vector<std::string> script = {at(1.0, R"("tap": "pauseBtn")")};
  double t = 1.2;
  for (const char* press : {"musicDown", "musicDown", "musicDown", "effectsUp", "effectsDown", "vibrationBtn"}) {
    script.push_back(at(t, std::string("\"tap\": \"") + press + "\""));
    t += 0.2;
  }
  ASSERT_EQ(run.run(script, "--level 2 --seconds 3"), 0) << run.output();
  std::ifstream in(run.dir() / "settings.json");
  const json settings = json::parse(in, nullptr, false);
  EXPECT_EQ(settings, json::parse(R"({"muted": false, "musicVolume": 0.7, "effectsVolume": 0.9, "vibration": false})"));
  EXPECT_EQ(text(run, "musicBar/Value"), "70%");

  // A new run in the same data folder shows and uses what was chosen.
  ASSERT_EQ(run.run({at(1.0, R"("key": "Escape")"), at(1.2, R"("tap": "musicUp")")}, "--level 2 --seconds 2"), 0)
      << run.output();
  EXPECT_EQ(text(run, "musicBar/Value"), "80%");
  EXPECT_EQ(text(run, "effectsBar/Value"), "90%");
  EXPECT_EQ(text(run, "vibrationBtn/Label"), "Off");
  EXPECT_NEAR(fields(run, "effectsBar/Fill", "Image").value("fillAmount", 0.0), 0.9, 1e-6);
  std::ifstream again(run.dir() / "settings.json");
  EXPECT_EQ(json::parse(again, nullptr, false).value("musicVolume", 0.0), 0.8);
}

TEST(PauseMenu, TheLanguageRowSwitchesEveryTextAtOnceAndTheChoiceStays) {
  GameRun run("pause-language");
  ASSERT_EQ(run.run({at(1.0, R"("tap": "pauseBtn")"), at(1.2, R"("tap": "languageBtn")")}, "--level 2 --seconds 1.5"), 0)
      << run.output();
  // The languages in code order (de, en, es): English is followed by Spanish.
  std::ifstream in(run.dir() / "settings.json");
  EXPECT_EQ(json::parse(in, nullptr, false).value("language", ""), "es");
  EXPECT_EQ(text(run, "menu/Card/Title"), "Pausa");
  EXPECT_EQ(text(run, "languageBtn/Label"), "Español");
  EXPECT_EQ(text(run, "vibrationBtn/Label"), "Sí");
  EXPECT_EQ(text(run, "setPanel/setBtn/Label"), "Inicio");  // the shell under the menu too

  ASSERT_EQ(run.run({at(0.5, R"("key": "Escape")")}, "--level 2 --seconds 1"), 0) << run.output();
  EXPECT_EQ(text(run, "resumeBtn/Label"), "Seguir jugando");
  EXPECT_EQ(text(run, "languageBtn/Label"), "Español");
}

TEST(PauseMenu, StepsStayOnTheTenthsWithinZeroAndOne) {
  GameRun run("pause-steps");
  std::vector<std::string> script = {at(1.0, R"("key": "Escape")")};
  for (int i = 0; i < 12; ++i) script.push_back(at(1.1 + 0.1 * i, R"("tap": "effectsDown")"));
  ASSERT_EQ(run.run(script, "--level 2 --seconds 3"), 0) << run.output();
  EXPECT_EQ(text(run, "effectsBar/Value"), "0%");
  std::ifstream in(run.dir() / "settings.json");
  EXPECT_EQ(json::parse(in, nullptr, false).value("effectsVolume", -1.0), 0.0);
}

TEST(PauseMenu, ProgressIsResetOnlyAfterTheConfirmation) {
  // A player on K9 level 3 with the service track at level 9.
  const std::string stored = "--level 3";
  GameRun run("pause-reset");
  ASSERT_EQ(run.run({}, stored + " --seconds 0.2"), 0) << run.output();
  const auto before = run.prefs();
  ASSERT_EQ(before.at("LevelNum"), 3);

  // Asked, then cancelled: nothing is lost and the menu's card is back.
  ASSERT_EQ(run.run({at(1.0, R"("tap": "pauseBtn")"), at(1.3, R"("tap": "resetBtn")"), at(1.6, R"("tap": "cancelBtn")")},
                    "--seconds 2"),
            0)
      << run.output();
  EXPECT_EQ(run.prefs(), before);
  EXPECT_TRUE(run.active("PauseMenu/menu/Card"));
  EXPECT_FALSE(run.active("PauseMenu/menu/Confirm"));

  // Asked and confirmed: the store as a new player finds it, the dog choice shown and the game going.
  ASSERT_EQ(run.run({at(1.0, R"("tap": "pauseBtn")"), at(1.3, R"("tap": "resetBtn")"), at(1.6, R"("tap": "confirmBtn")")},
                    "--seconds 2.5"),
            0)
      << run.output();
  EXPECT_EQ(run.prefs(), (std::map<std::string, int>{{"DogSelect", 1}, {"K9", 1}, {"K9Complete", 0}, {"LevelNum", 13},
                                                     {"Service", 7}, {"ServiceComplete", 0}}));
  EXPECT_TRUE(run.active("prePanel"));
  EXPECT_FALSE(run.active("PauseMenu/menu"));
  // 1 s of game time before the menu opened and 0.9 s after the confirmation.
  EXPECT_NEAR(run.dump()["time"].get<double>(), 1.9, 0.05);
}

}  // namespace
}  // namespace dw
