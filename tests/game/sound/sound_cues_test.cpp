// The game's cues: which of an object's cues an event plays, check-assets on cues that name what the
// game does not have, and headless runs of the real game logging what it played.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "game/sound/sound_cue.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/dogwork_program.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

// One object's cues: which of them an event plays.
TEST(SoundCue, OneEffectAndOneMusicChangePlayTheLevelsOwnCueFirstElseTheLaterOne) {
  // Short form for a cue. Level 0 means the cue holds in every level, as the cases for levels 3
  // and 5 show, and an empty parameter suits the triggers that carry no name.
  auto make = [](CueTrigger on, const char* sound, CueAction action = CueAction::Effect, int level = 0,
                 const char* parameter = "") {
    auto c = std::make_unique<SoundCue>();
    c->on = on;
    c->sound = sound;
    c->action = action;
    c->level = level;
    c->parameter = parameter;
    return c;
  };
  // Keeps the cues alive while chooseCues works on plain pointers to them. The order of the pushes
  // is part of the test, because among equals the later cue wins.
  std::vector<std::unique_ptr<SoundCue>> owned;
  owned.push_back(make(CueTrigger::Activated, "music_play", CueAction::Music));
  owned.push_back(make(CueTrigger::Activated, "fuse", CueAction::Effect, 3));
  owned.push_back(make(CueTrigger::Activated, "victory"));
  owned.push_back(make(CueTrigger::Activated, "lose"));  // later: replaces "victory"
  owned.push_back(make(CueTrigger::Parameter, "growl", CueAction::Effect, 0, "Bite"));
  owned.push_back(make(CueTrigger::Parameter, "bark", CueAction::Effect, 0, "Bark"));
  owned.push_back(make(CueTrigger::Deactivated, "", CueAction::StopMusic));
  owned.push_back(make(CueTrigger::Clicked, "click"));
  // Applies to the "click" cue just pushed, so nothing may be inserted between the two lines.
  owned.back()->setEnabled(false);
  std::vector<SoundCue*> cues;
  for (auto& c : owned) cues.push_back(c.get());

  // In level 3 the activation finds "fuse", "victory" and "lose" as effects; "fuse" wins because
  // it names level 3, although "lose" comes later. In level 5 "fuse" drops out and "lose" replaces
  // "victory". The music cue is chosen separately, so it plays beside the effect in both.
  const struct {
    CueTrigger trigger;
    const char* name;
    int level;
    std::vector<std::string> sounds;  // "" for a music stop
  } cases[] = {
      {CueTrigger::Activated, "", 3, {"fuse", "music_play"}},  // the level's own beats a later one for every level
      {CueTrigger::Activated, "", 5, {"lose", "music_play"}},
      {CueTrigger::Parameter, "Bite", 5, {"growl"}},
      {CueTrigger::Parameter, "Bark", 0, {"bark"}},
      {CueTrigger::Parameter, "Sit", 5, {}},
      {CueTrigger::Deactivated, "", 5, {""}},
      {CueTrigger::Clicked, "", 5, {}},  // switched off
      {CueTrigger::Pressed, "", 5, {}},
  };
  // Whole lists are compared, so the order counts too: the effect comes before the music change,
  // although "music_play" was pushed first.
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const SoundCue* cue : chooseCues(cues, c.trigger, c.name, c.level)) got.push_back(cue->sound);
    EXPECT_EQ(got, c.sounds) << static_cast<int>(c.trigger) << " " << c.name << " in level " << c.level;
  }
}

// check-assets on a small assets folder whose cues name what the game does not have.
TEST(SoundCue, CheckAssetsReportsAMissingSoundAnUnknownVibrationAndAnUnknownEvent) {
  // Stands in for the game's assets, so the faulty cues can be written without touching the real
  // folder.
  testing::TempFolder assets;
  std::filesystem::create_directories(assets / "audio");
  // The real sound list is used, so "victory" and "lose" are known names and the misspelt ones are
  // the sounds to be reported.
  std::filesystem::copy_file(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets/audio/sounds.json",
                             assets / "audio/sounds.json");
  // Writes the given cues into a level, runs check-assets as a separate process and returns its
  // exit code with everything it printed. The level also holds a misspelt cue of its own, added to
  // a child through a template override, so each call has that problem too.
  auto check = [&](const std::string& cues) {
    // The template that the level's child refers to; it must exist, or the missing template would
    // add a problem of its own.
    testing::writeFile(assets / "Dog.json", R"({"components": [{"type": "Animator"}]})");
    testing::writeFile(assets / "Level/Cues.json", R"({"components": [)" + cues + R"(],
        "children": [{"template": "Dog", "overrides": [{"path": ".", "addComponents": [
          {"type": "SoundCue", "on": "Parameter", "parameter": "Bark", "sound": "barkk"}]}]}]})");
    testing::TempFolder out;
    // The paths stand in single quotes for the shell, and the error stream joins the output file
    // so that messages are found whichever stream they went to.
    const std::string command = "'" + testing::dogworkProgram() + "' check-assets --assets '" + assets.path().string() +
                                "' > '" + (out / "out.txt").string() + "' 2>&1";
    // On POSIX this returns a wait status, not the exit code itself, hence the unpacking in the
    // next line; -1 marks a program that did not exit normally, for example one ended by a signal.
    const int status = std::system(command.c_str());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, testing::readFile(out / "out.txt"));
  };
  // The first and last cues are correct and must stay unreported: one has a known sound and
  // vibration, the other stops the music and so needs no sound. The three between them are each
  // wrong in one way, which with the template's "barkk" makes four problems.
  const auto [code, output] = check(R"({"type": "SoundCue", "on": "Activated", "sound": "victory", "haptic": "win"},
      {"type": "SoundCue", "sound": "victoryy"},
      {"type": "SoundCue", "sound": "lose", "haptic": "buzz"},
      {"type": "SoundCue", "on": "Tapped", "sound": "lose"},
      {"type": "SoundCue", "action": "StopMusic"})");
  // Problems must show in the exit code as well, so that a script calling the check can stop on
  // them.
  EXPECT_EQ(code, 1) << output;
  for (const char* problem : {
           "Level/Cues.json: /components/1/sound: 'victoryy' is not one of the sounds of audio/sounds.json",
           "Level/Cues.json: /components/2/haptic: unknown value 'buzz' of haptic",
           "Level/Cues.json: /components/3/on: unknown value 'Tapped' of on",
           "Level/Cues.json: /children/0/overrides/0/addComponents/0/sound: 'barkk' is not one of the sounds",
           "4 problems"})
    EXPECT_NE(output.find(problem), std::string::npos) << problem << "\n" << output;
}

// Effects and music the run logged, in order, as "sound" (effects) and "~music" entries.
std::vector<std::string> logged(const std::filesystem::path& dir, bool* anyMuted = nullptr) {
  // Stays empty when the log does not exist, since the first getline then fails. Entries of a kind
  // other than effect or music are left out of the list, but their muted flag is still looked at.
  std::vector<std::string> out;
  std::ifstream in(dir / "sound_log.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    // The flag is set and not cleared here, so the caller must start it at false; one muted entry
    // is enough to turn it true.
    if (anyMuted && e.at("muted").get<bool>()) *anyMuted = true;
    const std::string kind = e.at("kind");
    if (kind == "effect") out.push_back(e.at("sound"));
    if (kind == "music") out.push_back("~" + e.at("sound").get<std::string>());
  }
  return out;
}

// Counts exact matches, so music has to be asked for with its "~". The cast turns the signed
// result of std::count into the unsigned type the expectations compare with.
std::size_t count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

// Two separate runs of level 1, one lost and one won, each judged by the sound log it leaves
// behind.
TEST(SoundRuns, TheBarkButtonBarksAndTheWinPlaysTheJingleOnce) {
  // The lost run and the won run below have different names, so each is read from its own folder.
  testing::GameRun run("sound-k9-1");
  const char* start = R"js({"at": 0.5, "tap": "stapToStartBtn"})js";
  // Barking at the girl loses.
  ASSERT_EQ(run.run({start, R"js({"at": 1.5, "tap": "Girl_Normal0607 (1)"})js", R"js({"at": 6.0, "tap": "barkBtn"})js"},
                    "--level 1 --until-active losePanel --timeout 30"),
            0)
      << run.output();
  std::vector<std::string> sounds = logged(run.dir());
  // Looked up first and asserted, because the position of the bark is used in the comparison that
  // follows.
  auto bark = std::find(sounds.begin(), sounds.end(), "bark");
  ASSERT_NE(bark, sounds.end());
  // Both positions are counted from the start of the log, so the first bark must stand before the
  // first "lose".
  EXPECT_LT(bark - sounds.begin(), std::find(sounds.begin(), sounds.end(), "lose") - sounds.begin());
  EXPECT_EQ(count(sounds, "~music_menu"), 1u);
  EXPECT_EQ(count(sounds, "victory"), 0u);

  // Finding the man's drugs wins: one jingle; closing the panel brings the menu music back, and the
  // next level, which shows the set panel as it loads, its play music.
  testing::GameRun win("sound-k9-1-win");
  // The script starts at 0.5 s, picks the man at 1.5 s and presses next at 16.5 s, after the win
  // has played out. The run ends at 17.5 s, which leaves one second for the next level to load and
  // start its music.
  ASSERT_EQ(win.run({start, R"js({"at": 1.5, "tap": "Male_Drugs0607 (1)"})js", R"js({"at": 16.5, "tap": "nextBtn"})js"},
                    "--level 1 --seconds 17.5"),
            0)
      << win.output();
  sounds = logged(win.dir());
  EXPECT_EQ(count(sounds, "victory"), 1u);
  EXPECT_EQ(count(sounds, "lose"), 0u);
  // Just the music changes, picked out by their "~", so that effects falling between them do not
  // disturb the expected sequence.
  std::vector<std::string> music;
  for (const auto& s : sounds)
    if (s[0] == '~') music.push_back(s);
  // In order: the menu at startup, play after the start tap, the menu again when the win panel
  // closes, and play for the next level. A track started twice would show as an extra entry.
  EXPECT_EQ(music, (std::vector<std::string>{"~music_menu", "~music_play", "~music_menu", "~music_play"}));
}

// The settings file, compacted to one line ("" when there is none).
std::string settingsOf(const std::filesystem::path& dir) {
  // Parsing runs with exceptions off, so a broken file gives "<damaged>" and a readable mismatch
  // instead of ending the test. The dump puts the keys in alphabetical order, so the expected
  // strings do not depend on the order in the file.
  std::ifstream in(dir / "settings.json");
  if (!in) return "";
  const auto j = nlohmann::json::parse(in, nullptr, false);
  return j.is_discarded() ? "<damaged>" : j.dump();
}

// Both runs use the same GameRun and therefore the same folder; the settings.json left by the
// first is what the second starts from.
TEST(SoundRuns, TheMuteKeySilencesAndTheChoiceSurvivesARestart) {
  testing::GameRun run("sound-mute");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "key": "M"})js"}, "--level 1 --seconds 1"), 0) << run.output();
  // The volumes and vibration are at their defaults, and there is no language key, so a language
  // that was not chosen is not written.
  EXPECT_EQ(settingsOf(run.dir()), R"js({"effectsVolume":1.0,"musicVolume":1.0,"muted":true,"vibration":true})js");
  EXPECT_EQ(run.prefs().count("SoundMuted"), 0u);  // the progress store keeps only the game's keys
  // The second run starts muted and logs its sounds as muted.
  std::filesystem::remove(run.dir() / "sound_log.jsonl");
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js"}, "--level 1 --seconds 1"), 0) << run.output();
  bool muted = false;
  // The log must hold something first: with no entries the muted flag would stay false and say
  // nothing about the sounds.
  EXPECT_FALSE(logged(run.dir(), &muted).empty());
  EXPECT_TRUE(muted);
  // Starting muted and playing must leave the stored choice as it was.
  EXPECT_EQ(settingsOf(run.dir()), R"js({"effectsVolume":1.0,"musicVolume":1.0,"muted":true,"vibration":true})js");
}

// Each case starts the game with its own settings text and flags, and reads from the log whether
// its sounds were muted.
TEST(SoundRuns, TheMuteFlagStartsSilentAndADamagedSettingsFileMeansTheDefaults) {
  struct Case {
    const char* settings;  // nullptr: no file
    const char* flags;
    bool muted;
  };
  // The flags are appended directly to the fixed ones, so " --mute" needs its leading space. A
  // "muted" that is not a boolean counts as the default, which is sound on.
  const Case cases[] = {
      {nullptr, "", false},
      {nullptr, " --mute", true},
      {"{\"muted\": true}", "", true},
      {"not json at all", "", false},
      {"{\"muted\": \"yes\"}", "", false},
  };
  for (const Case& c : cases) {
    testing::GameRun run("sound-mute-flag");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game starts and reads it.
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
