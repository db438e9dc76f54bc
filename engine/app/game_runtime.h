#pragma once
// GameRuntime: a runtime set up the way the game runs, shared by the window, headless runs and tests.
// It holds every subsystem in frame order, the progress store and analytics in the data folder, and
// the template library on the assets folder; services are reachable through Runtime::service<T>().
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"

namespace dw {

class Analytics;
class Files;
class GameObject;
class Input;
class ProgressStore;
class TemplateLibrary;
class TypeRegistry;

/// What the game tells the engine about starting it; the engine knows none of its keys or folders.
struct StartRule {
  /// The store key that holds the level to show; GameOptions::level is stored under it ("": none).
  std::string levelKey;
  /// Templates under this folder (say "Levels/") are levels: asked for as GameOptions::scene they open
  /// inside the main scene, where the game shows its levels, not in place of it.
  std::string levelFolder;
  /// The language the player chose, read from the game's settings ("" for none); may be null.
  std::string (*storedLanguage)(Files&) = nullptr;
};

/// How to set up a game runtime.
struct GameOptions {
  /// Folder of the templates; empty: the file seam's default (beside the program, else ./assets).
  std::filesystem::path assetsDir;
  /// Data folder (store, analytics, log); empty: the default of the file seam.
  std::filesystem::path dataDir;
  /// The data folder is removed after the run (the bots' own): saves do not wait for the disk.
  bool scratchData = false;
  /// Seeds the random numbers and GUIDs; none: seeded from the system.
  std::optional<std::uint32_t> seed;
  /// Screen size in pixels.
  int screenWidth = 1080;
  int screenHeight = 1920;
  /// Stored under the start rule's level key before the main scene starts.
  std::optional<int> level;
  /// A level template ("Level/Prototype") the level manager shows instead of the stored level, or any
  /// other template ("dev/Playground") opened as the whole scene in place of "Main"; empty: none.
  std::string scene;
  /// Registers the game's component types (engine code cannot name them); may be null.
  void (*registerGameTypes)(TypeRegistry&) = nullptr;
  /// The game's start rule.
  StartRule start;
  /// Runs the drawing subsystems (a window or screenshots).
  bool drawing = false;
  /// Opens the system's sound output (a window); otherwise sound plays silently and is only logged.
  bool audio = false;
  /// Starts with sound and music off for this run (the stored choice is left as it is).
  bool mute = false;
  /// Watches the assets folder and takes saved files while the game runs (see LiveReload).
  bool watchAssets = false;
  /// With watchAssets: "Type.Method", the reflected method that restarts the level shown after a
  /// template was saved; "" (or none in the scene): the whole scene starts again.
  std::string levelRestart;
  /// The language to show (a code with a table under text/); "" takes the player's stored choice,
  /// then the system's languages when systemLanguages is set, then English.
  std::string language;
  /// Asks the system which languages its user prefers (the window and the browser; headless runs
  /// stay in English unless told, so they give the same scene whatever the machine's locale).
  bool systemLanguages = false;
};

class GameRuntime {
 public:
  ~GameRuntime();
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  Runtime& runtime() { return *runtime_; }
  Input& input();
  ProgressStore& store() { return *store_; }
  Analytics& analytics() { return *analytics_; }
  TemplateLibrary& templates();

  /// Instantiates the "Main" template at the scene root; nullptr with `errors` filled when it cannot.
  GameObject* startMain(std::vector<std::string>& errors);
  /// Instantiates any template at the scene root; nullptr with `errors` filled when it cannot (also
  /// when the scene asked for in the options cannot be loaded).
  GameObject* start(const std::string& resourcePath, std::vector<std::string>& errors);
  /// Destroys the whole scene at once and starts the template last started again (the store is kept).
  void restartScene();

 private:
  friend std::unique_ptr<GameRuntime> makeGameRuntime(const GameOptions& options);
  GameRuntime() = default;

  // What the runtime was built with (game code reads it as the service GameOptions); outlives the runtime.
  GameOptions options_;
  // The store and analytics outlive the runtime: destroy handlers at shutdown may still use them.
  std::unique_ptr<ProgressStore> store_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Runtime> runtime_;
  // What start() was last asked for, and the template file it opened.
  std::string startedAs_;
  std::string startedFile_;
};

/// Registers the engine's component types and those of `registerGameTypes` (may be null) with the
/// global registry; each registration function runs once per process.
void registerAllTypes(void (*registerGameTypes)(TypeRegistry&));

/// Hands the asset files that are not templates (animations) to their own checks.
void addAssetValidators(TemplateLibrary& library);

/// Builds a game runtime: registers types, points the file seam at the assets and data folders, seeds
/// the random numbers, sets the screen size, adds every subsystem in frame order, opens the store and
/// analytics and stores the level when asked. The main scene is not started yet (see startMain).
std::unique_ptr<GameRuntime> makeGameRuntime(const GameOptions& options);

}  // namespace dw
