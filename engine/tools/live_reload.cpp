/*
 * Turns asset files saved during play into changes of the running game. Whatever the watcher
 * reports is narrowed to JSON files, the asset check runs over all assets, and files without
 * problems are then handled by kind. Animations, sounds and texts are swapped in place, while
 * templates gather in a set until no template is broken and then restart the level or the scene.
 * The problems of the last check are kept, and the panel on screen is built from them.
 */
#include "engine/tools/live_reload.h"

#include <fmt/format.h>

#include "engine/anim/animation_loader.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/ui/strings.h"
#include "engine/scene/reflect.h"
#include "engine/platform/files.h"
#include "engine/render/painter2d.h"
#include "engine/tools/asset_watcher.h"

namespace dw {

namespace {

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool endsWith(const std::string& s, std::string_view suffix) {
  // The size test has to come first: with a shorter string the unsigned subtraction would wrap
  // round and compare would throw.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

enum class Kind { Template, Animation, Sounds, Texts };

// Whatever matches no other kind counts as a template, so a new kind of asset needs its own test
// here or saving it restarts the level.
Kind kindOf(const std::string& file) {
  if (startsWith(file, "animations/")) return Kind::Animation;
  if (file == SoundBank::kRecipesPath) return Kind::Sounds;
  if (startsWith(file, std::string(Strings::kFolder) + "/")) return Kind::Texts;
  return Kind::Template;
}

// The file a problem line is about: the text before its first ": ".
std::string fileOf(const std::string& problem) { return problem.substr(0, problem.find(": ")); }

}  // namespace

// The watcher is built from root_, not from the parameter, which has been moved from by then; this
// relies on root_ being declared before watcher_.
LiveReload::LiveReload(std::filesystem::path assetsRoot, Hooks hooks, std::string levelRestart)
    : root_(std::move(assetsRoot)),
      watcher_(std::make_unique<AssetWatcher>(root_)),
      hooks_(std::move(hooks)),
      levelRestart_(std::move(levelRestart)) {
  log::info("live reload: watching {}", root_.string());
}

// Defined here because the header only declares AssetWatcher, and unique_ptr needs the whole type
// to delete it.
LiveReload::~LiveReload() = default;

void LiveReload::run(Runtime& runtime) {
  std::vector<std::string> saved = watcher_->changes();
  if (!saved.empty()) take(runtime, saved);
}

void LiveReload::take(Runtime& runtime, const std::vector<std::string>& saved) {
  std::vector<std::string> assets;
  for (const std::string& f : saved)
    if (endsWith(f, ".json")) assets.push_back(f);
  if (assets.empty()) return;

  // Noted before the list is replaced, so the last line can tell a mended state from one that was
  // fine all along.
  const bool hadProblems = !problems_.empty();
  problems_ = hooks_.checkAssets ? hooks_.checkAssets() : std::vector<std::string>{};
  std::set<std::string> broken;
  // "Level/Level3.json: /a: message" yields "Level/Level3.json", which must be spelled as the
  // watcher spells it for the lookup below to match.
  for (const std::string& p : problems_) broken.insert(fileOf(p));
  for (const std::string& p : problems_) log::error("{}", p);

  for (const std::string& file : assets) {
    if (broken.count(file)) {
      log::error("live reload: {} has problems and is not loaded; the last good version stays", file);
      continue;
    }
    switch (kindOf(file)) {
      case Kind::Animation: reloadAnimation(runtime, file); break;
      case Kind::Sounds: reloadSounds(runtime); break;
      case Kind::Texts:
        // New words show at once, with no restart.
        if (Strings* strings = runtime.find<Strings>()) strings->reload(&runtime.scene());
        log::info("live reload: {} saved; the texts take its words", file);
        break;
      // Only noted here, so several templates saved together cause a single restart.
      case Kind::Template: waitingTemplates_.insert(file); break;
    }
  }

  // A new level reads every template it nests: only once none has a problem.
  bool templateBroken = false;
  // Any broken template holds the restart back, even one not saved this time; a broken sounds or
  // animation file does not.
  for (const std::string& f : broken) templateBroken = templateBroken || kindOf(f) == Kind::Template;
  if (!waitingTemplates_.empty() && !templateBroken) {
    std::string names;
    for (const std::string& f : waitingTemplates_) names += (names.empty() ? "" : ", ") + f;
    // Asked before the set is emptied, since the choice of restart depends on its contents.
    const bool mainChanged = hooks_.mainTemplateFile && waitingTemplates_.count(hooks_.mainTemplateFile());
    waitingTemplates_.clear();
    // Must come before either restart, or the new level would be built from the cached templates.
    if (hooks_.forgetTemplates) hooks_.forgetTemplates();
    if (mainChanged) {
      log::info("live reload: {} saved; the scene starts again", names);
      if (hooks_.restartScene) hooks_.restartScene();
    } else {
      log::info("live reload: {} saved; the level starts again", names);
      restartLevel(runtime);
    }
  } else if (!waitingTemplates_.empty()) {
    log::warn("live reload: templates are taken once every template is sound again");
  }
  if (hadProblems && problems_.empty()) log::info("live reload: every asset is sound again");
}

void LiveReload::reloadAnimation(Runtime& runtime, const std::string& file) {
  std::vector<std::string> errors;
  auto asset = reloadAnimatorController(file, errors);
  if (!asset) {
    for (const std::string& e : errors) log::error("{}", e);
    return;
  }
  int replaced = 0;
  for (Animator* a : runtime.scene().findObjectsOfType<Animator>(true)) {
    // Animators are matched by the controller's path, so one playing another controller is left
    // alone.
    if (a->controller != asset->path) continue;
    a->replaceController(asset);
    ++replaced;
  }
  log::info("live reload: {} saved; {} animator{} took it", file, replaced, replaced == 1 ? "" : "s");
}

void LiveReload::reloadSounds(Runtime& runtime) {
  AudioSystem* audio = runtime.find<AudioSystem>();
  const auto text = files().readAssetText(SoundBank::kRecipesPath);
  if (!audio || !text) return;
  std::vector<std::string> errors;
  // Parsed in full before the audio system is touched, so a faulty file leaves the current recipes
  // in place.
  SoundBook book = parseSoundBook(*text, SoundBank::kRecipesPath, errors);
  if (!errors.empty()) {
    // Changed again since it was checked: the next save event brings it back here.
    for (const std::string& e : errors) log::error("{}", e);
    return;
  }
  // Read now because the book is moved away on the next line.
  const std::size_t count = book.sounds.size();
  audio->replaceRecipes(std::move(book));
  log::info("live reload: {} saved; {} sounds", SoundBank::kRecipesPath, count);
}

// Splits the name at its first dot: "Level.Restart" means method "Restart" of type "Level". A
// missing dot, an unknown type or method, or no live active component of that type all end in the
// scene restart.
void LiveReload::restartLevel(Runtime& runtime) {
  const auto dot = levelRestart_.find('.');
  const TypeInfo* type = dot == std::string::npos ? nullptr : TypeRegistry::global().find(levelRestart_.substr(0, dot));
  const MethodInfo* method = type ? type->method(levelRestart_.substr(dot + 1)) : nullptr;
  if (method) {
    for (Component* c : runtime.scene().components()) {
      if (c->typeInfo() != type || !c->isAlive() || !c->gameObject().activeInHierarchy()) continue;
      method->call(*c);
      // One call is enough, and leaving at once avoids walking on through components the method
      // may have changed.
      return;
    }
  }
  if (hooks_.restartScene) hooks_.restartScene();
}

void LiveReload::drawProblems(Painter2D& painter, int width, int height) const {
  if (problems_.empty()) return;
  // A 1280 by 720 picture gives 22.5 pixels; below 448 on the shorter side the floor of 14 holds.
  const float size = std::max(14.0f, static_cast<float>(std::min(width, height)) / 32.0f);
  // Eight problems show six lines and "... and 2 more".
  const std::size_t shown = std::min<std::size_t>(problems_.size(), 6);
  std::string text = problems_.size() == 1 ? "Not loaded, 1 problem:" : fmt::format("Not loaded, {} problems:", problems_.size());
  for (std::size_t i = 0; i < shown; ++i) text += "\n" + problems_[i];
  if (shown < problems_.size()) text += fmt::format("\n... and {} more (see the log)", problems_.size() - shown);
  const float w = static_cast<float>(width);
  // The wrapping width matches the text box below (one text size of margin on both sides), so the
  // panel's height fits the wrapped lines.
  const float lines = static_cast<float>(painter.layoutLines(text, size, w - 2 * size).size());
  const float top = static_cast<float>(height);
  // Y grows upwards here, so the panel hangs from the top edge. Three lines at 22.5 pixels take 4
  // * 22.5 * 1.25 = 112.5 pixels.
  const PixelRect panel{{0, top - (lines + 1) * size * 1.25f}, {w, top}};
  painter.shape(panel, PaintShape::Rectangle, Color{0.45f, 0.05f, 0.05f, 0.88f});
  TextStyle style;
  style.pixelSize = size;
  style.color = Color{1, 1, 1, 1};
  style.horizontal = TextAlign::Start;
  style.vertical = TextAlign::Start;
  painter.text({{panel.min.x + size, panel.min.y}, {panel.max.x - size, panel.max.y - size * 0.5f}}, text, style);
}

}  // namespace dw
