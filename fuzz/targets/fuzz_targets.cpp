#include "fuzz/targets/fuzz_targets.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

#include "engine/analytics/analytics.h"
#include "engine/anim/animation_loader.h"
#include "engine/app/control_session.h"
#include "engine/app/game_runtime.h"
#include "engine/app/session_recording.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "engine/storage/progress_store.h"
#include "game/register_game.h"

namespace dw::fuzz {
namespace {

namespace fs = std::filesystem;

std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

fs::path sourceRoot() {
#ifdef DOGWORK_SOURCE_DIR
  return DOGWORK_SOURCE_DIR;
#else
  return fs::current_path();
#endif
}

// A temporary folder per process for files a target must write; releaseTargets() removes it.
bool scratchMade = false;
const fs::path& scratchRoot() {
  static const fs::path dir = [] {
    // Memory-backed when there is such a folder: the store syncs every save, and a disk would make
    // the store target crawl.
    std::error_code shm;
    const fs::path base = fs::is_directory("/dev/shm", shm) ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("dogwork-fuzz-" + std::to_string(::getpid()));
  }();
  return dir;
}

fs::path scratch() {
  const fs::path& d = scratchRoot();
  if (scratchMade) return d;
  scratchMade = true;
  fs::create_directories(d / "data");
  fs::create_directories(d / "assets");
  // Nested templates in an input resolve against the real actors, effects and animations.
  for (const char* folder : {"actors", "effects", "animations"}) {
    std::error_code ec;
    fs::create_directory_symlink(sourceRoot() / "assets" / folder, d / "assets" / folder, ec);
  }
  // The shell every level is loaded into.
  for (const char* file : {"Main.json", "JoyStickPanel.json", "PauseMenu.json"}) {
    std::error_code ec;
    fs::create_symlink(sourceRoot() / "assets" / file, d / "assets" / file, ec);
  }
  return d;
}

// A game runtime whose assets are the scratch folder: a template input is instantiated and played.
std::unique_ptr<GameRuntime>& game() {
  static std::unique_ptr<GameRuntime> instance;
  return instance;
}
fs::path& assetsBefore() {
  static fs::path path;
  return path;
}

void runTemplate(const std::uint8_t* data, std::size_t size) {
  if (!game()) {
    log::setQuiet(true);
    GameOptions options;
    options.assetsDir = scratch() / "assets";
    options.dataDir = scratch() / "data";
    options.seed = 1;
    options.registerGameTypes = &registerGameTypes;
    options.start = gameStartRule();
    assetsBefore() = files().assetsRoot();
    game() = makeGameRuntime(options);
    std::vector<std::string> errors;
    game()->startMain(errors);
    game()->runtime().stepOnce(1.0f / 30.0f);
  }
  std::ofstream(scratch() / "assets" / "Fuzz.json", std::ios::binary | std::ios::trunc).write(
      reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TemplateLibrary& library = game()->templates();
  library.clear();
  std::vector<std::string> errors;
  auto tpl = library.load("Fuzz", errors);
  if (!tpl) return;
  // Loaded as the level manager loads a level: under the shell's "LevelRoot".
  Runtime& rt = game()->runtime();
  GameObject* levelRoot = rt.scene().find("LevelRoot");
  GameObject* root = instantiate(*tpl, rt.scene(), levelRoot);
  rt.stepOnce(1.0f / 30.0f);
  rt.stepOnce(1.0f / 30.0f);
  if (root) rt.scene().destroy(root);
  rt.stepOnce(1.0f / 30.0f);
}

void runInputScript(const std::uint8_t* data, std::size_t size) {
  try {
    InputScript::parse(text(data, size), "fuzz.jsonl");
  } catch (const InputScriptError&) {
    // a clear error is the right answer to a bad script
  }
}

void runAnimation(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  parseAnimatorController(text(data, size), "animations/Fuzz.json", errors);
}

void runAnalyticsLog(const std::uint8_t* data, std::size_t size) { Analytics::parseLog(text(data, size)); }

void runProgressStore(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (log::setQuiet(true), true);
  (void)quiet;
  const fs::path dir = scratch() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  std::ofstream(dir / "progress.db", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
  Files& fs = files();
  fs.setDataDirOverride(dir);
  {
    ProgressStore store(fs);
    store.all();
    store.setInt("LevelNum", 3);
  }
  fs.setDataDirOverride(game() ? scratch() / "data" : fs::path());
}

// A recording as `--replay FILE` reads it: parsed, or refused with a message.
void runRecording(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto recording = Recording::parse(std::string(text(data, size)), "fuzz.jsonl", error);
  if (!recording && error.empty()) throw std::logic_error("a recording was refused without a message");
}

// One control line as a controller sends it: read, or refused with a message.
void runControlLine(const std::uint8_t* data, std::size_t size) {
  ControlSession::Line line;
  std::string error;
  if (!ControlSession::parseLine(std::string(text(data, size)), line, error) && error.empty()) {
    throw std::logic_error("a control line was refused without a message");
  }
}

}  // namespace

const std::vector<Target>& targets() {
  static const std::vector<Target> all{
      {"template", &runTemplate, {"assets/Main.json", "assets/JoyStickPanel.json", "assets/PauseMenu.json", "assets/effects", "assets/actors", "assets/Level",
        "tests/fixtures/templates"}},
      {"input_script", &runInputScript, {"tests/fixtures/runner/taps.jsonl"}},
      {"animation", &runAnimation, {"tests/fixtures/anim", "assets/animations"}},
      {"analytics_log", &runAnalyticsLog, {}},
      {"progress_store", &runProgressStore, {}},
      {"recording", &runRecording, {}},
      {"control_line", &runControlLine, {}},
  };
  return all;
}

const Target* findTarget(const std::string& name) {
  for (const Target& t : targets()) {
    if (name == t.name) return &t;
  }
  return nullptr;
}

void releaseTargets() {
  if (game()) {
    game().reset();
    files().setAssetsRoot(assetsBefore());
  }
  files().setDataDirOverride({});
  log::attachFile({});
  log::setQuiet(false);
  if (scratchMade) {
    std::error_code ec;
    fs::remove_all(scratchRoot(), ec);
    scratchMade = false;
  }
}

}  // namespace dw::fuzz
