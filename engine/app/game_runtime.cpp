#include "engine/app/game_runtime.h"

#include "engine/analytics/analytics.h"
#include "engine/core/reflect.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/register_engine.h"
#include "engine/scene/template_library.h"
#include "engine/storage/progress_store.h"

namespace dw {

void registerAllTypes(void (*registerGameTypes)(TypeRegistry&)) {
  // Registering a type again would replace the TypeInfo that live components and cached templates
  // point at, so each side registers once per process.
  static bool engineDone = false;
  static bool gameDone = false;
  if (!engineDone) {
    registerEngineTypes(TypeRegistry::global());
    engineDone = true;
  }
  if (registerGameTypes && !gameDone) {
    registerGameTypes(TypeRegistry::global());
    gameDone = true;
  }
}

GameRuntime::~GameRuntime() {
  // The scene goes first (its destroy handlers may still write progress), then the services.
  runtime_.reset();
}

Input& GameRuntime::input() { return runtime_->get<Input>(); }

TemplateLibrary& GameRuntime::templates() { return runtime_->get<TemplateLibrary>(); }

GameObject* GameRuntime::startMain(std::vector<std::string>& errors) { return start("Main", errors); }

GameObject* GameRuntime::start(const std::string& resourcePath, std::vector<std::string>& errors) {
  errors.push_back(resourcePath + ": templates cannot be instantiated yet");
  return nullptr;
}

std::unique_ptr<GameRuntime> makeGameRuntime(const GameOptions& options) {
  registerAllTypes(options.registerGameTypes);

  Files& fs = files();
  if (!options.assetsDir.empty()) fs.setAssetsRoot(options.assetsDir);
  fs.setDataDirOverride(options.dataDir);
  Device& dev = device();
  if (options.seed) dev.seed(*options.seed);
  dev.setScreenSize({options.screenWidth, options.screenHeight});
  dev.attachLogFile(fs);

  std::unique_ptr<GameRuntime> game(new GameRuntime());
  game->store_ = std::make_unique<ProgressStore>(fs);
  game->analytics_ = std::make_unique<Analytics>(fs, dev);
  game->runtime_ = std::make_unique<Runtime>();
  Runtime& rt = *game->runtime_;
  rt.setDrawing(options.drawing);
  game->analytics_->setGameClock([&rt] { return rt.time().time; });

  rt.provide(fs);
  rt.provide(dev);
  rt.provide(*game->store_);
  rt.provide(*game->analytics_);

  // Frame order within a phase is the order added.
  rt.add<Input>(Phase::Input);

  if (options.level) game->store_->setInt("LevelNum", *options.level);
  return game;
}

}  // namespace dw
