#include "game/sound/sound_director.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/runtime.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/data_sync.h"
#include "engine/platform/files.h"
#include "engine/ui/button.h"
#include "game/core/level_manager.h"
#include "game/sound/sound_cue.h"

namespace dw {

void SoundDirector::start() {
  Runtime& rt = Runtime::current();
  audio_ = rt.find<AudioSystem>();
  if (!audio_) return;
  audio_->setMuted(audio_->startMuted() || readMuted());
  activeToken_ = GameObject::activeSwitched.add([this](GameObject& o, bool on) { onActiveSwitched(o, on); });
  clickToken_ = Button::anyClicked.add([this](Button& b) { onClicked(b); });
  parameterToken_ = Animator::parameterRaised.add([this](Animator& a, std::int32_t id) { onParameter(a, id); });
  eventToken_ = Animator::eventPassed.add([this](Animator& a, const std::string& m) { onAnimationEvent(a, m); });
  particleToken_ = ParticleSystem::started.add([this](ParticleSystem& p) { onParticles(p); });
  if (ColliderPointer* pointer = rt.find<ColliderPointer>())
    pressToken_ = pointer->objectPressed.add([this](GameObject& o) { onPressed(o); });
  subscribed_ = true;
  audio_->playMusic("music_menu", 1.0f, "start");
}

void SoundDirector::onDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  GameObject::activeSwitched.removeToken(activeToken_);
  Button::anyClicked.removeToken(clickToken_);
  Animator::parameterRaised.removeToken(parameterToken_);
  Animator::eventPassed.removeToken(eventToken_);
  ParticleSystem::started.removeToken(particleToken_);
  if (Runtime::hasCurrent())
    if (ColliderPointer* pointer = Runtime::current().find<ColliderPointer>()) pointer->objectPressed.removeToken(pressToken_);
}

void SoundDirector::update() {
  if (!audio_) return;
  if (Runtime::current().get<Input>().keyPressed("M")) ToggleMute();
}

bool SoundDirector::readMuted() {
  // A missing or unreadable file means the defaults.
  const auto text = files().readText(files().dataPath(kSettingsFile));
  if (!text) return false;
  std::string error;
  const std::optional<nlohmann::json> settings = json_read::parse(*text, error);
  if (!settings || !settings->is_object()) {
    log::warn("{} is not a settings object ({}); using the defaults", kSettingsFile, settings ? "not an object" : error);
    return false;
  }
  const auto muted = settings->find(kMutedKey);
  return muted != settings->end() && muted->is_boolean() && muted->get<bool>();
}

bool SoundDirector::muted() const { return audio_ && audio_->muted(); }

void SoundDirector::ToggleMute() {
  if (!audio_) return;
  const bool now = !audio_->muted();
  audio_->setMuted(now);
  log::info("sound: switched {}", now ? "off" : "on");
  // Written from the game's own settings: nothing read from the file is echoed back into it.
  const nlohmann::json settings = {{kMutedKey, now}};
  if (files().writeFileAtomic(files().dataPath(kSettingsFile), settings.dump(2) + "\n")) {
    persistDataFolder();  // in a browser the data folder is written back to IndexedDB
  } else {
    log::warn("cannot save {}: the sound choice lasts for this run only", kSettingsFile);
  }
  muteChanged.invoke();
}

bool SoundDirector::mine(const GameObject& object) const {
  // Observers see every runtime's objects; tests may run two games side by side.
  return audio_ && &object.scene() == &scene();
}

int SoundDirector::levelNumber() const {
  const LevelManager* levels = LevelManager::Instance();
  if (!levels || !levels->currentLevel()) return 0;
  return LevelManager::TemplateNumber(levels->CurrentLevelNum, levels->TotleLevelNum);
}

void SoundDirector::cue(GameObject& object, CueTrigger trigger, const std::string& name, const std::string& controller) {
  const Vec3 where = object.transform().position();
  bool placed = false;
  for (SoundCue* c : object.getComponents<SoundCue>()) {
    if (!c->enabled() || !c->answers(trigger, name)) continue;
    audio_->playAt(c->sound, where, c->volume, object.name());
    placed = true;
  }
  if (placed) return;
  for (const CueRule* r : findCues(soundCueTable(), trigger, name, levelNumber(), controller)) {
    switch (r->action) {
      case CueAction::Effect: audio_->playAt(r->sound, where, r->volume, object.name()); break;
      case CueAction::Music: audio_->playMusic(r->sound, 1.0f, object.name()); break;
      case CueAction::StopMusic: audio_->stopMusic(0.3f, object.name()); break;
    }
  }
}

void SoundDirector::onActiveSwitched(GameObject& object, bool active) {
  if (!mine(object) || (active && !object.activeInHierarchy())) return;
  cue(object, active ? CueTrigger::Activated : CueTrigger::Deactivated, object.name());
}

void SoundDirector::onClicked(Button& button) {
  if (mine(button.gameObject())) cue(button.gameObject(), CueTrigger::Clicked, button.name());
}

void SoundDirector::onPressed(GameObject& object) {
  if (mine(object)) cue(object, CueTrigger::Pressed, object.name());
}

void SoundDirector::onParameter(Animator& animator, std::int32_t id) {
  if (!mine(animator.gameObject())) return;
  const AnimatorController* asset = animator.controllerAsset();
  if (!asset) return;
  const int index = asset->parameterIndex(id);
  if (index < 0) return;
  cue(animator.gameObject(), CueTrigger::Parameter, asset->parameters[static_cast<std::size_t>(index)].name,
      animator.controller);
}

void SoundDirector::onAnimationEvent(Animator& animator, const std::string& method) {
  if (mine(animator.gameObject())) cue(animator.gameObject(), CueTrigger::AnimationEvent, method, animator.controller);
}

void SoundDirector::onParticles(ParticleSystem& particles) {
  if (mine(particles.gameObject())) cue(particles.gameObject(), CueTrigger::ParticleStarted, particles.name());
}

}  // namespace dw
