/*
 * Turns the program's arguments into option structs and calls the one mode they name. Each option
 * is bound to a local variable of runCommandLine, CLI11 fills those variables during the parse,
 * and only then are they copied into the structs the modes take. Form, range and forbidden
 * combinations are mostly refused by the parser, through the small check functions here, so the
 * copying code can rely on them. Paths are made absolute on the way, except template paths, which
 * pass through as written. With no mode named, control falls past all the mode branches to the
 * game window.
 */
#include "app/command_line.h"

#include <algorithm>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "app/modes.h"
#include "engine/platform/files.h"
#include "engine/render/render_system.h"
#include "game/register_game.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Paths given on the command line are relative to the working folder, while the file seam reads
// relative paths against the data folder: make them absolute here.
fs::path absolute(const std::string& path) {
  // An empty path means the option was not given, and it has to stay empty: runAutoplayMode, for
  // one, makes its own data folder only when dataDir is empty.
  if (path.empty()) return {};
  std::error_code error;
  fs::path p = fs::absolute(path, error);
  // If the working folder cannot be resolved, the path is passed on as typed, and the mode reports
  // whatever goes wrong with it.
  return error ? fs::path(path) : p;
}

// Width and height of "WxH", each from 1 to 16384 pixels; none when the text is not of that form.
std::optional<std::pair<int, int>> parseScreen(const std::string& text) {
  // The text is split at the first x, and both sides must be plain digits. 1080x1920 gives 1080
  // and 1920; 10x20x30 is refused because the second side, 20x30, contains a letter.
  const auto x = text.find('x');
  auto side = [](const std::string& digits) -> int {
    // At most five digits reach stoi, so the value is at most 99999 and cannot overflow an int.
    // The limit counts leading zeros too, so 001080 is refused. Zero stands for a refused side, as
    // no valid side is zero.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int v = std::stoi(digits);
    return v <= 16384 ? v : 0;
  };
  if (x == std::string::npos) return std::nullopt;
  const int w = side(text.substr(0, x)), h = side(text.substr(x + 1));
  if (w < 1 || h < 1) return std::nullopt;
  return std::make_pair(w, h);
}

// NaN passes every range check (it compares false both ways), so numbers are first checked finite.
std::string checkFinite(const std::string& text) {
  // When strtod reads nothing, end stays at the start of the text, and the check passes: text that
  // is no number at all is left to CLI11's own conversion to refuse. The check is for nan, inf and
  // values too large for a double, such as 1e999.
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && !std::isfinite(v) ? "must be a finite number" : "";
}

// CLI11 takes an empty string from a check as approval and any other string as the error to show.
// Using parseScreen itself keeps the check and the later reading of the value in agreement.
std::string checkScreen(const std::string& text) {
  return parseScreen(text) ? "" : "must be WIDTHxHEIGHT in pixels from 1 to 16384, such as 1080x1920";
}

// After a template is saved under --watch, the level shown starts again the way the Retry button
// starts it.
constexpr const char* kLevelRestart = "LevelManager.RestartLevel";

// The options every mode shares.
struct Common {
  // CLI11 keeps references to these fields and writes them during the parse, so a Common must
  // outlive the parser's use of it. Each mode has its own, so the same flag before and after a
  // mode name fills different variables.
  std::string assets;
  std::string dataDir;
};

void addAssets(CLI::App& app, Common& common) {
  app.add_option("--assets", common.assets, "Assets folder (default: assets beside the program, else ./assets)")
      ->check(CLI::ExistingDirectory);
}

void addDataDir(CLI::App& app, Common& common) {
  app.add_option("--data-dir", common.dataDir,
                 "Data folder (default: $DOGWORK_DATA_DIR, else $XDG_DATA_HOME/dogwork, else ~/.local/share/dogwork)");
}

// A level template to open instead of the stored level.
void addScene(CLI::App& app, std::string& scene) {
  // Only an empty path is refused here; whether the template exists is not checked at this point.
  app.add_option("--scene", scene, "Open template PATH: a level (Level/Prototype) under the main scene, any other (dev/Playground) as the whole scene")
      ->check([](const std::string& path) { return path.empty() ? "needs a template path" : ""; });
}

// The language to show, over the stored choice.
void addLanguage(CLI::App& app, std::string& language) {
  app.add_option("--language", language, "Show the texts in language CODE (en, es, de: a table under assets/text/)")
      ->type_name("CODE")
      ->check([](const std::string& code) {
        // Lower-case letters and hyphens only, at most 16 characters: de and pt-br pass, while EN
        // and en_US are refused. With no dots or slashes allowed, the code cannot name a path.
        const bool fine = !code.empty() && code.size() <= 16 &&
                          std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
        return fine ? "" : "needs a language code such as de";
      });
}

// Per-frame figures written to a file.
void addStats(CLI::App& app, std::string& stats) {
  app.add_option("--stats", stats, "Write each frame's wall and CPU time, their split and draw calls to FILE (CSV)")
      ->type_name("FILE");
}

// A run that could not write one of its files (a screenshot, settings, a recording) ends non-zero.
int withWriteFailures(int code) { return code == 0 && files().writeFailures() > 0 ? kExitWriteFailed : code; }

}  // namespace

// Declares all options first, parses once, then runs the first mode found parsed. The locals must
// stay in scope through the parse, since the parser holds references to them.
int runCommandLine(int argc, char** argv) {
  CLI::App app{"Dogwork: a short 3D game about working dogs.", "dogwork"};
  app.set_help_all_flag("--help-all", "Help for every mode");
  // Zero or one mode: none means the game window, and naming a second is an error.
  app.require_subcommand(0, 1);
  Common windowCommon;
  addAssets(app, windowCommon);
  addDataDir(app, windowCommon);
  std::string windowScene;
  addScene(app, windowScene);
  bool windowMute = false;
  std::string windowLanguage;
  addLanguage(app, windowLanguage);
  app.add_flag("--mute", windowMute, "Start with sound and music off (and remember it)");
  std::string windowRecord;
  app.add_option("--record", windowRecord, "Record the session to FILE for `run --headless --replay FILE`");
  std::string windowSize;
  app.add_option("--window", windowSize, "Window size WIDTHxHEIGHT in pixels (default 450x800)")->check(checkScreen);
  bool windowFullscreen = false;
  app.add_flag("--fullscreen", windowFullscreen, "Fill the screen (the game lays itself out for its size)");
  bool windowWatch = false;
  app.add_flag("--watch", windowWatch, "Take saved asset files while the game runs (templates, animations, sounds)");
  FrameOptions windowFrames;
  app.add_flag("--uncapped", windowFrames.uncapped, "Draw as fast as possible instead of at the display's refresh (for measuring)");
  std::string windowStats;
  addStats(app, windowStats);

  // ---- run ----
  CLI::App* run = app.add_subcommand("run", "Run the game; with --headless, without a window at a fixed frame time");
  Common runCommon;
  addAssets(*run, runCommon);
  addDataDir(*run, runCommon);
  bool headless = false;
  int level = 0;
  std::uint32_t seed = 0;
  float dt = 1.0f / 60.0f;
  std::string screenText = "1080x1920";
  std::string scriptFile, untilActive, dumpFile;
  std::uint32_t monkeySeed = 0;
  double seconds = 0, timeout = 0;
  run->add_flag("--headless", headless, "Run without a window");
  // The option pointer is kept so that count() can later tell a given --level 0 from the default
  // 0. The seed, --until-active, --seconds and --timeout are handled the same way.
  auto* levelOpt = run->add_option("--level", level, "Store \"LevelNum\" = N before the main scene starts");
  std::string runScene;
  addScene(*run, runScene);
  bool runMute = false;
  std::string runLanguage;
  addLanguage(*run, runLanguage);
  run->add_flag("--mute", runMute, "Start with sound and music off");
  auto* seedOpt = run->add_option("--seed", seed, "Seed of the random numbers (same seed and script, same run)");
  // The bounds are inclusive, from 0.0001 s to a third of a second, so 0 and negative steps are
  // refused along with 0.5.
  run->add_option("--dt", dt, "Seconds of game time per frame (default 1/60)")->check(checkFinite)->check(CLI::Range(1e-4f, 1.0f / 3.0f));
  run->add_option("--screen", screenText, "Screen size WIDTHxHEIGHT in pixels (default 1080x1920)")->check(checkScreen);
  auto* scriptOpt = run->add_option("--script", scriptFile, "Input script (JSON Lines)")->check(CLI::ExistingFile);
  // The exclusion works in both directions: giving --script and --monkey together is an error
  // whichever comes first.
  run->add_option("--monkey", monkeySeed, "Play seeded random taps, holds, drags, swipes and keys instead of a script")
      ->excludes(scriptOpt);
  auto* secondsOpt =
      run->add_option("--seconds", seconds, "End after T seconds of run time, the script's clock (game time unless the game pauses; exit 0)")
          ->check(checkFinite)
          ->check(CLI::NonNegativeNumber);
  auto* untilOpt = run->add_option("--until-active", untilActive,
                                   "End in the first frame in which object NAME (or path A/B) is active (exit 0)")
                      ->check([](const std::string& name) { return name.empty() ? "needs an object name" : ""; });
  auto* timeoutOpt = run->add_option("--timeout", timeout,
                                     "Give up after T seconds of run time (exit 3; default 600, or --seconds + 60)")
                         ->check(checkFinite)
                         ->check(CLI::PositiveNumber);
  run->add_option("--dump-scene", dumpFile, "Write the scene as JSON to FILE at the end");
  std::string control, recordFile, replayFile;
  auto* controlOpt = run->add_option("--control", control, "Lock-step control protocol on stdin/stdout (docs/control.md)")
                         ->check(CLI::IsMember({"stdio"}));
  run->add_option("--record", recordFile, "Record the session to FILE");
  auto* replayOpt = run->add_option("--replay", replayFile, "Play a recording back frame by frame")->check(CLI::ExistingFile);
  // What a controller or a recording decides is refused beside them, rather than quietly ignored.
  for (const char* flag : {"--script", "--monkey", "--seconds", "--until-active", "--timeout"}) controlOpt->excludes(flag);
  // Excluding by name looks the option up at once and throws if it is not there, so both loops
  // must come after the options they list. A new option that a recording decides belongs in this
  // list; --record, --dump-scene, --mute and --stats may be given beside --replay.
  for (const char* flag : {"--script", "--monkey", "--seconds", "--until-active", "--timeout", "--level", "--scene", "--seed",
                           "--screen", "--dt", "--control"}) {
    replayOpt->excludes(flag);
  }
  bool runWatch = false;
  run->add_flag("--watch", runWatch, "Take saved asset files while the game runs (templates, animations, sounds)");
  std::string runStats;
  addStats(*run, runStats);

  // ---- autoplay ----
  CLI::App* autoplay = app.add_subcommand("autoplay", "The built-in bots play a level or both tracks");
  Common autoCommon;
  addAssets(*autoplay, autoCommon);
  addDataDir(*autoplay, autoCommon);
  int autoLevel = 0;
  bool autoAll = false;
  std::string autoScene, autoRecord;
  // The range is 1 to 12 here, whereas run and shot take any whole number for --level.
  auto* autoLevelOpt = autoplay->add_option("--level", autoLevel, "Play level N (1-12)")->check(CLI::Range(1, 12));
  // autoAll is not handed to the mode; it only lets a run without a level or scene pass the test
  // below, and options.level is then left unset.
  autoplay->add_flag("--all", autoAll, "Both tracks from an empty data folder, as a new player")->excludes(autoLevelOpt);
  addScene(*autoplay, autoScene);
  autoplay->add_option("--record", autoRecord, "Write a recording of the session into folder DIR");
  std::string autoWindowSize;
  // The size is optional. A bare --window still counts as given but leaves autoWindowSize empty,
  // so count() decides whether there is a window and the text decides only its size.
  auto* autoWindowOpt = autoplay->add_option("--window", autoWindowSize, "Show the bots playing in the game window, of WIDTHxHEIGHT pixels if given (default 450x800)")
                            ->expected(0, 1)
                            ->type_name("[WxH]")
                            ->check(checkScreen);
  FrameOptions autoFrames;
  autoplay->add_flag("--uncapped", autoFrames.uncapped, "In the window, draw as fast as possible instead of at the display's refresh");
  std::string autoStats;
  addStats(*autoplay, autoStats);
  std::string autoDump;
  autoplay->add_option("--dump-scene", autoDump, "Write the scene as JSON to FILE at the end");

  // ---- shot ----
  CLI::App* shot = app.add_subcommand("shot", "Run headless and save one frame as a PNG, with no display needed");
  Common shotCommon;
  addAssets(*shot, shotCommon);
  addDataDir(*shot, shotCommon);
  int shotLevel = 0;
  double shotAt = 2.0;
  std::string shotScreen = "1080x1920", shotScript, shotOut;
  auto* shotLevelOpt = shot->add_option("--level", shotLevel, "Store \"LevelNum\" = N before the main scene starts");
  std::string shotScene;
  addScene(*shot, shotScene);
  std::string shotLanguage;
  addLanguage(*shot, shotLanguage);
  shot->add_option("--script", shotScript, "Input script (JSON Lines)")->check(CLI::ExistingFile);
  shot->add_option("--at", shotAt, "Seconds of run time before the picture, the script's clock (default 2)")
      ->check(checkFinite)
      ->check(CLI::NonNegativeNumber);
  shot->add_option("--screen", shotScreen, "Screen size WIDTHxHEIGHT in pixels (default 1080x1920)")->check(checkScreen);
  float shotDt = 1.0f / 60.0f;
  shot->add_option("--dt", shotDt, "Seconds of game time per frame (default 1/60, as in run)")
      ->check(checkFinite)
      ->check(CLI::Range(1e-4f, 1.0f / 3.0f));
  // Required because runShot uses options.screenshot without testing that it is set.
  shot->add_option("--out", shotOut, "PNG file to write")->required();
  std::string shotVision;
  shot->add_option("--vision", shotVision, "Draw the picture as seen with deuteranopia or protanopia (red-green colour blindness)")
      ->check(CLI::IsMember({"deuteranopia", "protanopia"}));

  // ---- prefs ----
  CLI::App* prefs = app.add_subcommand("prefs", "Print the progress store, \"key=value\" a line, sorted by key");
  Common prefsCommon;
  addAssets(*prefs, prefsCommon);
  addDataDir(*prefs, prefsCommon);

  // ---- check-assets ----
  CLI::App* check = app.add_subcommand("check-assets", "Validate every template under the assets folder (exit 1 on problems)");
  Common checkCommon;
  addAssets(*check, checkCommon);

  // ---- sounds ----
  CLI::App* sounds = app.add_subcommand("sounds", "Render the sound recipes to WAV files to listen to outside the game");
  Common soundsCommon;
  addAssets(*sounds, soundsCommon);
  std::string soundsOut;
  std::vector<std::string> soundNames;
  sounds->add_option("--out", soundsOut, "Folder to write NAME.wav into (made when missing)")->required();
  sounds->add_option("names", soundNames, "Sounds to render (default: every recipe of audio/sounds.json)");

  // Both help exceptions derive from CLI::ParseError, so they have to be caught before it;
  // otherwise asking for help would be reported as an error with code 2. For them app.exit prints
  // the help text and returns 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "dogwork: %s\nRun \"dogwork --help\" (or \"dogwork MODE --help\") for the options.\n", e.what());
    return 2;
  }

  if (run->parsed()) {
    // Tested after the parse rather than by marking the flag required, so the message can point to
    // the way to play in a window.
    if (!headless) {
      std::fprintf(stderr, "dogwork: \"run\" needs --headless (to play in a window, run dogwork without a mode)\n");
      return 2;
    }
    HeadlessOptions options;
    options.game.assetsDir = absolute(runCommon.assets);
    options.game.dataDir = absolute(runCommon.dataDir);
    options.game.registerGameTypes = &registerGameTypes;
    options.game.start = gameStartRule();
    // Set only when given, so that leaving --level out does not store a level of 0.
    if (levelOpt->count()) options.game.level = level;
    options.game.scene = runScene;
    options.game.mute = runMute;
    options.game.language = runLanguage;
    options.game.watchAssets = runWatch;
    options.game.levelRestart = kLevelRestart;
    // As with the level, a seed is passed on only when given, since 0 is also a valid seed to ask
    // for.
    if (seedOpt->count()) options.game.seed = seed;
    // Read without testing for none: the default text is valid and a given one has passed
    // checkScreen, which calls the same parseScreen.
    const auto screen = parseScreen(screenText);
    options.game.screenWidth = screen->first;
    options.game.screenHeight = screen->second;
    options.dt = dt;
    if (!scriptFile.empty()) options.script = absolute(scriptFile);
    // monkeySeed may be 0 on purpose, so the count decides, not the value.
    if (run->count("--monkey")) options.monkey = monkeySeed;
    if (secondsOpt->count()) options.seconds = seconds;
    if (untilOpt->count()) options.untilActive = untilActive;
    if (timeoutOpt->count()) options.timeout = timeout;
    if (!dumpFile.empty()) options.dumpScene = absolute(dumpFile);
    if (!recordFile.empty()) options.record = absolute(recordFile);
    if (!replayFile.empty()) options.replay = absolute(replayFile);
    if (!runStats.empty()) options.stats = absolute(runStats);
    // Both ways to run take the same options; --control hands the stepping to the control session.
    if (!control.empty()) return runControlMode(options);
    return runHeadlessMode(options);
  }
  if (shot->parsed()) {
    HeadlessOptions options;
    options.game.assetsDir = absolute(shotCommon.assets);
    options.game.dataDir = absolute(shotCommon.dataDir);
    options.game.registerGameTypes = &registerGameTypes;
    options.game.start = gameStartRule();
    // shot has no --seed option; the fixed seed gives repeated shots with the same options the
    // same random numbers.
    options.game.seed = 1;
    if (shotLevelOpt->count()) options.game.level = shotLevel;
    options.game.scene = shotScene;
    options.game.language = shotLanguage;
    const auto x = shotScreen.find('x');
    // stoi is given plain digits on both sides here, as checkScreen has already refused anything
    // else.
    options.game.screenWidth = std::stoi(shotScreen.substr(0, x));
    options.game.screenHeight = std::stoi(shotScreen.substr(x + 1));
    options.dt = shotDt;
    if (!shotScript.empty()) options.script = absolute(shotScript);
    // Set without a count test, because shot needs an end time: the default of 2 seconds applies
    // when --at is left out.
    options.seconds = shotAt;
    options.screenshot = absolute(shotOut);
    return runShot(options, colourVisionNamed(shotVision));
  }
  if (autoplay->parsed()) {
    // CLI11 only knows which options exclude each other, so the rule that one of the three must be
    // given is tested by hand, with the same exit code as a parse error.
    if (!autoAll && !autoLevelOpt->count() && autoScene.empty()) {
      std::fprintf(stderr, "dogwork: autoplay needs --level N, --all or --scene PATH\n");
      return 2;
    }
    AutoplayOptions options;
    options.game.assetsDir = absolute(autoCommon.assets);
    options.game.dataDir = absolute(autoCommon.dataDir);
    options.game.registerGameTypes = &registerGameTypes;
    options.game.start = gameStartRule();
    if (autoLevelOpt->count()) options.level = autoLevel;
    options.scene = autoScene;
    if (!autoDump.empty()) options.dumpScene = absolute(autoDump);
    std::optional<WindowOptions> autoWindow;
    // autoWindow stays empty without --window, and runAutoplayMode then plays headless.
    if (autoWindowOpt->count()) {
      autoWindow.emplace();
      // A bare --window gives no size, so the width and height that WindowOptions starts with are
      // kept.
      if (const auto size = parseScreen(autoWindowSize)) std::tie(autoWindow->width, autoWindow->height) = *size;
      // Comes after the size is settled, because the answer is worked out from the width and
      // height.
      autoWindow->depthBuffer = windowWantsDepth(RenderSettings{}, autoWindow->width, autoWindow->height, false);
    }
    // Set with or without a window: runAutoplayMode also writes the figures of a headless run. The
    // uncapped flag, by contrast, is read only for a window.
    autoFrames.stats = absolute(autoStats);
    // A failed write only replaces a code of 0. If a level was lost and a file also failed, the
    // result stays 1.
    return withWriteFailures(runAutoplayMode(options, autoWindow, absolute(autoRecord), autoFrames));
  }
  if (prefs->parsed()) return printPrefs(absolute(prefsCommon.dataDir));
  if (check->parsed()) return checkAssets(absolute(checkCommon.assets));
  if (sounds->parsed()) return writeSounds(absolute(soundsCommon.assets), absolute(soundsOut), soundNames);

  // Reached only when no mode was named, so the options given before any mode name are the ones
  // used.
  GameOptions options;
  options.assetsDir = absolute(windowCommon.assets);
  options.dataDir = absolute(windowCommon.dataDir);
  options.registerGameTypes = &registerGameTypes;
  options.start = gameStartRule();
  options.scene = windowScene;
  options.mute = windowMute;
  options.language = windowLanguage;
  // Set for the game window only; the branches above leave it at its default.
  options.systemLanguages = true;
  options.watchAssets = windowWatch;
  options.levelRestart = kLevelRestart;
  WindowOptions window;
  // Without --window the text is empty, parseScreen gives none, and the default size stays.
  if (const auto size = parseScreen(windowSize)) std::tie(window.width, window.height) = *size;
  window.fullscreen = windowFullscreen;
  // The size and the fullscreen flag are both inputs here, so they have to be set first.
  window.depthBuffer = windowWantsDepth(RenderSettings{}, window.width, window.height, window.fullscreen);
  windowFrames.stats = absolute(windowStats);
  return withWriteFailures(runWindow(options, window, absolute(windowRecord), windowFrames));
}

}  // namespace dw
