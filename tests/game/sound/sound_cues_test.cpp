// The game's cues: the table's precedence, and headless runs of the real game logging what it played.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/sound/sound_cue_table.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

TEST(SoundCueTable, ALevelsOwnRowWinsAndMusicIsChosenBesideTheEffect) {
  const struct {
    CueTrigger trigger;
    const char* name;
    int level;
    const char* controller;
    std::vector<std::string> sounds;  // "" for a music stop
  } cases[] = {
      {CueTrigger::Parameter, "Bark", 1, "animations/Dog", {"bark"}},
      {CueTrigger::Parameter, "Bark", 1, "animations/Person", {}},
      {CueTrigger::Parameter, "Death", 2, "animations/Dog", {"hit"}},
      {CueTrigger::Parameter, "Death", 9, "animations/Dog", {"horn"}},
      {CueTrigger::Activated, "winnerPanel", 4, "", {"victory", ""}},
      {CueTrigger::Activated, "setPanel", 3, "", {"fuse", "music_play"}},
      {CueTrigger::Activated, "setPanel", 2, "", {"music_play"}},
      {CueTrigger::Clicked, "biteBtn", 6, "", {"needle_tick"}},
      {CueTrigger::Clicked, "nextBtn", 6, "", {"click"}},
      {CueTrigger::Pressed, "Car_17A", 9, "", {"brake"}},
      {CueTrigger::Pressed, "Car_17A", 8, "", {}},
      {CueTrigger::Deactivated, "redSnap", 3, "", {"snip"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const CueRule* r : findCues(soundCueTable(), c.trigger, c.name, c.level, c.controller)) got.push_back(r->sound);
    EXPECT_EQ(got, c.sounds) << c.name << " in level " << c.level;
  }
}

TEST(SoundCueTable, EveryRowNamesASoundOfTheSoundsFile) {
  std::ifstream in(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets/audio/sounds.json");
  const auto sounds = nlohmann::json::parse(in).at("sounds");
  for (const CueRule& r : soundCueTable())
    if (r.action != CueAction::StopMusic) {
      EXPECT_TRUE(sounds.contains(r.sound)) << r.sound;
    }
}

// Effects and music the run logged, in order, as "sound" (effects) and "~music" entries.
std::vector<std::string> logged(const std::filesystem::path& dir, bool* anyMuted = nullptr) {
  std::vector<std::string> out;
  std::ifstream in(dir / "sound_log.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (anyMuted && e.at("muted").get<bool>()) *anyMuted = true;
    const std::string kind = e.at("kind");
    if (kind == "effect") out.push_back(e.at("sound"));
    if (kind == "music") out.push_back("~" + e.at("sound").get<std::string>());
  }
  return out;
}

std::size_t count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

TEST(SoundRuns, TheBarkButtonBarksAndTheWinPlaysTheJingleOnce) {
  testing::GameRun run("sound-k9-1");
  const char* start = R"js({"at": 0.5, "tap": "stapToStartBtn"})js";
  // Barking at the girl loses.
  ASSERT_EQ(run.run({start, R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js", R"js({"at": 6.0, "tap": "barkBtn"})js"},
                    "--level 1 --until-active losePanel --timeout 30"),
            0)
      << run.output();
  std::vector<std::string> sounds = logged(run.dir());
  auto bark = std::find(sounds.begin(), sounds.end(), "bark");
  ASSERT_NE(bark, sounds.end());
  EXPECT_LT(bark - sounds.begin(), std::find(sounds.begin(), sounds.end(), "lose") - sounds.begin());
  EXPECT_EQ(count(sounds, "~music_menu"), 1u);
  EXPECT_EQ(count(sounds, "victory"), 0u);

  // Finding the man's drugs wins: one jingle; closing the panel brings the menu music back, and the
  // next level, which shows the set panel as it loads, its play music.
  testing::GameRun win("sound-k9-1-win");
  ASSERT_EQ(win.run({start, R"js({"at": 1.5, "tap": "Male_Drugs0607 (1)"})js", R"js({"at": 16.5, "tap": "nextBtn"})js"},
                    "--level 1 --seconds 17.5"),
            0)
      << win.output();
  sounds = logged(win.dir());
  EXPECT_EQ(count(sounds, "victory"), 1u);
  EXPECT_EQ(count(sounds, "lose"), 0u);
  std::vector<std::string> music;
  for (const auto& s : sounds)
    if (s[0] == '~') music.push_back(s);
  EXPECT_EQ(music, (std::vector<std::string>{"~music_menu", "~music_play", "~music_menu", "~music_play"}));
}

// The settings file, compacted to one line ("" when there is none).
std::string settingsOf(const std::filesystem::path& dir) {
  std::ifstream in(dir / "settings.json");
  if (!in) return "";
  const auto j = nlohmann::json::parse(in, nullptr, false);
  return j.is_discarded() ? "<damaged>" : j.dump();
}

TEST(SoundRuns, TheMuteKeySilencesAndTheChoiceSurvivesARestart) {
  testing::GameRun run("sound-mute");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "key": "M"})js"}, "--level 1 --seconds 1"), 0) << run.output();
  EXPECT_EQ(settingsOf(run.dir()), R"js({"effectsVolume":1.0,"musicVolume":1.0,"muted":true,"vibration":true})js");
  EXPECT_EQ(run.prefs().count("SoundMuted"), 0u);  // the progress store keeps only the game's keys
  // The second run starts muted and logs its sounds as muted.
  std::filesystem::remove(run.dir() / "sound_log.jsonl");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js"}, "--level 1 --seconds 1"), 0) << run.output();
  bool muted = false;
  EXPECT_FALSE(logged(run.dir(), &muted).empty());
  EXPECT_TRUE(muted);
  EXPECT_EQ(settingsOf(run.dir()), R"js({"effectsVolume":1.0,"musicVolume":1.0,"muted":true,"vibration":true})js");
}

TEST(SoundRuns, TheMuteFlagStartsSilentAndADamagedSettingsFileMeansTheDefaults) {
  struct Case {
    const char* settings;  // nullptr: no file
    const char* flags;
    bool muted;
  };
  const Case cases[] = {
      {nullptr, "", false},
      {nullptr, " --mute", true},
      {"{\"muted\": true}", "", true},
      {"not json at all", "", false},
      {"{\"muted\": \"yes\"}", "", false},
  };
  for (const Case& c : cases) {
    testing::GameRun run("sound-mute-flag");
    if (c.settings) std::ofstream(run.dir() / "settings.json") << c.settings;
    ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js"}, std::string("--level 1 --seconds 1") + c.flags), 0)
        << run.output();
    bool muted = false;
    EXPECT_FALSE(logged(run.dir(), &muted).empty()) << c.flags;
    EXPECT_EQ(muted, c.muted) << (c.settings ? c.settings : "no file") << c.flags;
  }
}

}  // namespace
}  // namespace dw
