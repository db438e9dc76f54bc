/*
 * Builds a complete game from a set of options, and starts or restarts a template in its scene.
 * makeGameRuntime registers the types, points the file and device seams at the options, creates
 * the store, analytics and runtime, adds the subsystems and returns the game with no template
 * started. A later start() fills the scene and remembers what it was asked for, which
 * restartScene() uses to repeat the same choice, for instance after a live reload. The options are
 * copied into the game, so start() and the services read one copy.
 */
#include "engine/app/game_runtime.h"

#include <set>

#include <fmt/ranges.h>

#include "engine/analytics/analytics.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/haptics.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_recipe.h"
#include "engine/anim/animation_loader.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/scene/reflect.h"
#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/physics/physics_world.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/register_engine.h"
#include "engine/render/render_system.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "engine/storage/progress_store.h"
#include "engine/tween/tweens.h"
#include "engine/tools/live_reload.h"
#include "engine/ui/event_system.h"
#include "engine/ui/strings.h"
#include "engine/platform/locales.h"

namespace dw {

void registerAllTypes(void (*registerGameTypes)(TypeRegistry&)) {
  // Registering a type again would replace the TypeInfo that live components and cached templates
  // point at, so each registration function runs once per process.
  static bool engineDone = false;
  // Keyed by the function's address: callers with different game functions each get theirs
  // registered, while a second runtime built with the same function adds nothing.
  static std::set<void (*)(TypeRegistry&)> gameDone;
  if (!engineDone) {
    registerEngineTypes(TypeRegistry::global());
    engineDone = true;
  }
  if (registerGameTypes && gameDone.insert(registerGameTypes).second) registerGameTypes(TypeRegistry::global());
}

GameRuntime::~GameRuntime() {
  // The scene goes first (its destroy handlers may still write progress), then the services.
  runtime_.reset();
}

Input& GameRuntime::input() { return runtime_->get<Input>(); }

TemplateLibrary& GameRuntime::templates() { return runtime_->get<TemplateLibrary>(); }

GameObject* GameRuntime::startMain(std::vector<std::string>& errors) { return start("Main", errors); }

GameObject* GameRuntime::start(const std::string& resourcePath, std::vector<std::string>& errors) {
  // The requested scene is loaded first, even when it is a level that this function does not open
  // itself, so a wrong name fails the start here.
  if (!options_.scene.empty() && !templates().load(options_.scene, errors)) {
    if (errors.empty()) errors.push_back(options_.scene + ": cannot be loaded");
    return nullptr;
  }
  // A level template opens inside the main scene (the level manager shows it); any other template
  // asked for opens as the whole scene in place of the main one.
  const std::string& levels = options_.start.levelFolder;
  // rfind at position 0 can match only at the front, which makes it a prefix test: with the folder
  // "Levels/", "Levels/One" is a level and "dev/Levels/One" is not. An empty folder is ruled out
  // first, because an empty prefix matches any name.
  const bool isLevel = !levels.empty() && options_.scene.rfind(levels, 0) == 0;
  // Only a request for "Main" is replaced: with the scene "dev/Playground", start("Main") opens
  // dev/Playground, while start("Other") still opens Other.
  const bool wholeScene = resourcePath == "Main" && !options_.scene.empty() && !isLevel;
  const std::string& path = wholeScene ? options_.scene : resourcePath;
  auto tpl = templates().load(path, errors);
  if (!tpl) {
    if (errors.empty()) errors.push_back(path + ": cannot be loaded");
    return nullptr;
  }
  GameObject* root = instantiate(*tpl, runtime_->scene());
  // The main scene is loaded as itself, not as a copy: its root keeps the template's name.
  if (root) root->setName(tpl->root().name);
  // Keeps the name asked for, not the path opened, so a restart makes the same choice again:
  // "Main" with the scene "dev/Playground" leads there each time. Both fields are set after the
  // template has loaded, so a failed load leaves the previous ones in place.
  startedAs_ = resourcePath;
  startedFile_ = path + ".json";
  return root;
}

void GameRuntime::restartScene() {
  Scene& scene = runtime_->scene();
  std::vector<GameObject*> roots;
  // The pointers are collected first, because destroying roots while walking the scene's own list
  // would change it underfoot.
  for (const auto& r : scene.roots()) roots.push_back(r.get());
  for (GameObject* r : roots) scene.destroyImmediate(r);
  std::vector<std::string> errors;
  if (!start(startedAs_, errors)) {
    for (const std::string& e : errors) log::error("{}", e);
    log::error("the scene \"{}\" cannot start again", startedAs_);
  }
}

void addAssetValidators(TemplateLibrary& library) {
  library.registerFolderValidator("animations", [](const std::string& file, const std::string& text) {
    std::vector<std::string> errors;
    parseAnimatorController(text, file, errors);
    return errors;
  });
  library.registerFolderValidator(std::string(Strings::kFolder), [](const std::string& file, const std::string& text) {
    std::vector<std::string> errors;
    std::string problem;
    if (!Strings::parse(text, problem)) errors.push_back(fmt::format("{}: {}", file, problem));
    return errors;
  });
  library.registerFolderValidator("audio", [](const std::string& file, const std::string& text) {
    std::vector<std::string> errors;
    // The length test keeps size() - 5 from wrapping round for names shorter than the suffix.
    // Files with another ending give no errors.
    if (file.size() >= 5 && file.compare(file.size() - 5, 5, ".json") == 0) parseSoundBook(text, file, errors);
    return errors;
  });
  library.registerCatalogue("sounds", SoundBank::kRecipesPath, [](TemplateLibrary& self) {
    // No value means that the names could not be found out; an empty list means a readable sounds
    // file that defines none.
    std::optional<std::vector<std::string>> names;
    const std::optional<std::string> text = files().readText(self.assetsRoot() / SoundBank::kRecipesPath);
    if (!text) return names;
    std::vector<std::string> errors;
    const SoundBook book = parseSoundBook(*text, SoundBank::kRecipesPath, errors);
    if (!errors.empty()) return names;  // the sounds file's own problems are reported by its validator
    names.emplace();
    for (const SoundRecipe& r : book.sounds) names->push_back(r.name);
    return names;
  });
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

  // The constructor is private and open to this function as a friend; std::make_unique is no
  // friend, hence the plain new.
  std::unique_ptr<GameRuntime> game(new GameRuntime());
  game->store_ = std::make_unique<ProgressStore>(
      fs, options.scratchData ? ProgressStore::Durability::Scratch : ProgressStore::Durability::Synced);
  game->analytics_ = std::make_unique<Analytics>(fs, dev);
  game->runtime_ = std::make_unique<Runtime>();
  // Stored before it is provided as a service below, so that the service is the game's own member
  // and not the caller's options, which may be gone sooner.
  game->options_ = options;
  Runtime& rt = *game->runtime_;
  rt.setDrawing(options.drawing);
  game->analytics_->setGameClock([&rt] { return rt.time().time; });

  rt.provide(fs);
  rt.provide(dev);
  rt.provide(*game->store_);
  rt.provide(*game->analytics_);
  rt.provide(game->options_);

  // Frame order within a phase is the order added.
  rt.add<Input>(Phase::Input);
  EventSystem& events = rt.add<EventSystem>(Phase::Input);
  // EventSystem was added just before, so within the phase it runs ahead of ColliderPointer, which
  // asks it through this callback whether the UI has the pointer.
  rt.add<ColliderPointer>(Phase::Input).pointerOverUi = [&events] { return events.isPointerOverUi(); };
  rt.add<PhysicsWorld>(Phase::Physics);
  rt.add<Physics2DWorld>(Phase::Physics);
  rt.add<Tweens>(Phase::Tweens);
  rt.add<AnimationSystem>(Phase::Animation);
  rt.add<RenderSystem>(Phase::Draw);
  rt.add<AudioSystem>(Phase::Input, fs, options.audio, options.mute);  // notices its output starting
  rt.add<Haptics>(Phase::Input, fs, options.audio);  // a run with a sound device has a player to feel them
  Strings& strings = rt.add<Strings>(Phase::Service, fs);
  {
    // An explicit language, then the player's stored choice, then the system's wishes, then English.
    std::vector<std::string> wanted;
    if (!options.language.empty()) wanted.push_back(options.language);
    if (options.start.storedLanguage) {
      if (std::string stored = options.start.storedLanguage(fs); !stored.empty()) wanted.push_back(stored);
    }
    std::vector<std::string> system;
    if (options.systemLanguages) system = preferredLocales();
    wanted.insert(wanted.end(), system.begin(), system.end());
    // Picks from the explicit language alone: another code coming back means that its texts were
    // not found. The error does not end the run; the pick below still has the stored and system
    // languages to choose from.
    if (!options.language.empty() && strings.pick({options.language}) != languageCodeOf(options.language)) {
      log::error("there are no texts in language \"{}\"", options.language);
    }
    const std::string code = strings.pick(wanted);
    strings.use(code);
    if (options.systemLanguages) {
      log::info("texts in language {} (the system prefers: {})", code,
                system.empty() ? std::string("it does not say") : fmt::format("{}", fmt::join(system, ", ")));
    } else if (code != Strings::kFallback) {
      log::info("texts in language {}", code);
    }
  }
  TemplateLibrary& library = rt.add<TemplateLibrary>(Phase::Service);
  library.setAssetsRoot(fs.assetsRoot());
  addAssetValidators(library);

  if (options.watchAssets) {
    GameRuntime* g = game.get();
    LiveReload::Hooks hooks;
    // Validates through a fresh library with the same validators, so the templates cached in the
    // running one are untouched whatever the check finds.
    hooks.checkAssets = [root = fs.assetsRoot()] {
      TemplateLibrary fresh;
      fresh.setAssetsRoot(root);
      addAssetValidators(fresh);
      return fresh.validateAll();
    };
    hooks.forgetTemplates = [&library] { library.clear(); };
    hooks.restartScene = [g] { g->restartScene(); };
    // Read at the time of the call, because startedFile_ is still empty here and is filled by
    // start().
    hooks.mainTemplateFile = [g] { return g->startedFile_; };
    LiveReload& reload = rt.add<LiveReload>(Phase::Input, fs.assetsRoot(), std::move(hooks), options.levelRestart);
    rt.get<RenderSystem>().addOverlay([&reload](Painter2D& painter, Scene&, int width, int height) {
      reload.drawProblems(painter, width, height);
    });
  }

  if (options.level && !options.start.levelKey.empty()) game->store_->setInt(options.start.levelKey, *options.level);
  return game;
}

}  // namespace dw
