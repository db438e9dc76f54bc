#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "app/modes.h"
#include "game/register_game.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Paths given on the command line are relative to the working folder, while the file seam reads
// relative paths against the data folder: make them absolute here.
fs::path absolute(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  fs::path p = fs::absolute(path, error);
  return error ? fs::path(path) : p;
}

// "WxH" with both sides from 1 to 16384 pixels.
std::string checkScreen(const std::string& text) {
  static const std::regex pattern(R"((\d{1,5})x(\d{1,5}))");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return "must be WIDTHxHEIGHT in pixels, such as 1080x1920";
  const int w = std::stoi(m[1]), h = std::stoi(m[2]);
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return "width and height must be from 1 to 16384 pixels";
  return {};
}

// The options every mode shares.
struct Common {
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

}  // namespace

int runCommandLine(int argc, char** argv) {
  CLI::App app{"Dogwork: a short 3D game about working dogs.", "dogwork"};
  app.set_help_all_flag("--help-all", "Help for every mode");
  app.require_subcommand(0, 1);
  Common windowCommon;
  addAssets(app, windowCommon);
  addDataDir(app, windowCommon);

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
  double seconds = 0, timeout = 0;
  run->add_flag("--headless", headless, "Run without a window");
  auto* levelOpt = run->add_option("--level", level, "Store \"LevelNum\" = N before the main scene starts");
  auto* seedOpt = run->add_option("--seed", seed, "Seed of the random numbers (same seed and script, same run)");
  run->add_option("--dt", dt, "Seconds of game time per frame (default 1/60)")->check(CLI::Range(1e-4f, 1.0f / 3.0f));
  run->add_option("--screen", screenText, "Screen size WIDTHxHEIGHT in pixels (default 1080x1920)")->check(checkScreen);
  run->add_option("--script", scriptFile, "Input script (JSON Lines)")->check(CLI::ExistingFile);
  auto* secondsOpt =
      run->add_option("--seconds", seconds, "End after T seconds of game time (exit 0)")->check(CLI::NonNegativeNumber);
  auto* untilOpt = run->add_option("--until-active", untilActive,
                                   "End in the first frame in which object NAME (or path A/B) is active (exit 0)")
                      ->check([](const std::string& name) { return name.empty() ? "needs an object name" : ""; });
  auto* timeoutOpt = run->add_option("--timeout", timeout,
                                     "Give up after T seconds of run time (exit 3; default 600, or --seconds + 60)")
                         ->check(CLI::PositiveNumber);
  run->add_option("--dump-scene", dumpFile, "Write the scene as JSON to FILE at the end");

  // ---- prefs ----
  CLI::App* prefs = app.add_subcommand("prefs", "Print the progress store, \"key=value\" a line, sorted by key");
  Common prefsCommon;
  addAssets(*prefs, prefsCommon);
  addDataDir(*prefs, prefsCommon);

  // ---- check-assets ----
  CLI::App* check = app.add_subcommand("check-assets", "Validate every template under the assets folder (exit 1 on problems)");
  Common checkCommon;
  addAssets(*check, checkCommon);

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
    if (!headless) {
      std::fprintf(stderr, "dogwork: \"run\" needs --headless (to play in a window, run dogwork without a mode)\n");
      return 2;
    }
    HeadlessOptions options;
    options.game.assetsDir = absolute(runCommon.assets);
    options.game.dataDir = absolute(runCommon.dataDir);
    options.game.registerGameTypes = &registerGameTypes;
    if (levelOpt->count()) options.game.level = level;
    if (seedOpt->count()) options.game.seed = seed;
    const auto x = screenText.find('x');
    options.game.screenWidth = std::stoi(screenText.substr(0, x));
    options.game.screenHeight = std::stoi(screenText.substr(x + 1));
    options.dt = dt;
    if (!scriptFile.empty()) options.script = absolute(scriptFile);
    if (secondsOpt->count()) options.seconds = seconds;
    if (untilOpt->count()) options.untilActive = untilActive;
    if (timeoutOpt->count()) options.timeout = timeout;
    if (!dumpFile.empty()) options.dumpScene = absolute(dumpFile);
    return runHeadlessMode(options);
  }
  if (prefs->parsed()) return printPrefs(absolute(prefsCommon.dataDir));
  if (check->parsed()) return checkAssets(absolute(checkCommon.assets));

  GameOptions options;
  options.assetsDir = absolute(windowCommon.assets);
  options.dataDir = absolute(windowCommon.dataDir);
  options.registerGameTypes = &registerGameTypes;
  return runWindow(options);
}

}  // namespace dw
