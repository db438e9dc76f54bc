/*
 * Listens to the engine's events and plays the cues found on the object each event came from.
 * start() loads the settings, applies them and subscribes; each handler then drops objects of
 * other scenes and passes the rest to cue(), which plays what chooseCues() picks. Changes to the
 * settings take effect at once and are saved. Without an AudioSystem nothing is subscribed, and
 * the null audio_ turns the setters and toggles into no-ops.
 */
#include "game/sound/sound_director.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider_pointer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/runtime.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/haptics.h"
#include "engine/ui/button.h"
#include "game/core/level_manager.h"
#include "game/sound/sound_cue.h"

namespace dw {

void SoundDirector::start() {
  Runtime& rt = Runtime::current();
  audio_ = rt.find<AudioSystem>();
  if (!audio_) return;
  haptics_ = rt.find<Haptics>();
  settings_ = Settings::load(files());
  apply();
  activeToken_ = GameObject::activeSwitched.add([this](GameObject& o, bool on) { onActiveSwitched(o, on); });
  clickToken_ = Button::anyClicked.add([this](Button& b) { onClicked(b); });
  parameterToken_ = Animator::parameterRaised.add([this](Animator& a, std::int32_t id) { onParameter(a, id); });
  eventToken_ = Animator::eventPassed.add([this](Animator& a, const std::string& m) { onAnimationEvent(a, m); });
  particleToken_ = ParticleSystem::started.add([this](ParticleSystem& p) { onParticles(p); });
  // The pointer is optional: without it, presses make no sound but the other events still do.
  if (ColliderPointer* pointer = rt.find<ColliderPointer>())
    pressToken_ = pointer->objectPressed.add([this](GameObject& o) { onPressed(o); });
  // Set only once the tokens are held, so onDestroy() does not remove tokens that were never given
  // out.
  subscribed_ = true;
  audio_->playMusic("music_menu", 1.0f, "start");
}

// The signals reached through their classes are not owned by this object, and their callbacks
// capture `this`; left in place, they would call a destroyed director.
void SoundDirector::onDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  GameObject::activeSwitched.removeToken(activeToken_);
  Button::anyClicked.removeToken(clickToken_);
  Animator::parameterRaised.removeToken(parameterToken_);
  Animator::eventPassed.removeToken(eventToken_);
  ParticleSystem::started.removeToken(particleToken_);
  // The pointer belongs to a runtime that may already be gone at shutdown, so it is looked up
  // again and not kept from start().
  if (Runtime::hasCurrent())
    if (ColliderPointer* pointer = Runtime::current().find<ColliderPointer>()) pointer->objectPressed.removeToken(pressToken_);
}

void SoundDirector::update() {
  if (!audio_) return;
  if (Runtime::current().get<Input>().keyPressed("M")) ToggleMute();
}

void SoundDirector::apply() {
  // --mute silences this run only; the stored choice stays as it is.
  audio_->setMuted(audio_->startMuted() || settings_.muted);
  audio_->mixer().setMusicGain(settings_.musicVolume);
  audio_->mixer().setEffectsGain(settings_.effectsVolume);
  if (haptics_) haptics_->setEnabled(settings_.vibration);
}

// settings_ was read once in start(), so its language may be older than the file's. Writing it
// back unread would undo a choice made since.
void SoundDirector::save() {
  // The language is the player's choice too, but made in the language row: keep what is stored.
  settings_.language = Settings::load(files()).language;
  settings_.save(files());
}

bool SoundDirector::muted() const { return audio_ && audio_->muted(); }

void SoundDirector::ToggleMute() {
  if (!audio_) return;
  // Flips what is heard, not what is stored. In a --mute run with sound stored as on, the first
  // toggle therefore switches the sound on; flipping the stored value would leave it muted.
  settings_.muted = !audio_->muted();
  // Set directly, because apply() would mute again for as long as startMuted() is true.
  audio_->setMuted(settings_.muted);
  log::info("sound: switched {}", settings_.muted ? "off" : "on");
  save();
  // Comes after the new state is set, as MuteButton::refresh() reads it back through muted().
  muteChanged.invoke();
}

void SoundDirector::setMusicVolume(float volume) {
  if (!audio_) return;
  // Keeps the value in the range that Settings::parse() accepts: 1.4 becomes 1 and -0.2 becomes 0.
  settings_.musicVolume = std::clamp(volume, 0.0f, 1.0f);
  apply();
  save();
}

void SoundDirector::setEffectsVolume(float volume) {
  if (!audio_) return;
  settings_.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
  apply();
  save();
}

void SoundDirector::setVibration(bool on) {
  if (!audio_) return;
  settings_.vibration = on;
  apply();
  save();
}

void SoundDirector::ToggleVibration() { setVibration(!settings_.vibration); }

bool SoundDirector::mine(const GameObject& object) const {
  // Observers see every runtime's objects; tests may run two games side by side.
  return audio_ && &object.scene() == &scene();
}

// 0 while no level is loaded, which leaves only the cues made for every level.
int SoundDirector::levelNumber() const {
  const LevelManager* levels = LevelManager::Instance();
  if (!levels || !levels->currentLevel()) return 0;
  return LevelManager::TemplateNumber(levels->CurrentLevelNum, levels->TotleLevelNum);
}

void SoundDirector::cue(GameObject& object, CueTrigger trigger, const std::string& name) {
  const std::vector<SoundCue*> cues = object.getComponents<SoundCue>();
  if (cues.empty()) return;
  const Vec3 where = object.transform().position();
  for (const SoundCue* c : chooseCues(cues, trigger, name, levelNumber())) {
    // Independent of the action below, so a cue with no sound can still vibrate.
    if (haptics_ && c->haptic != Vibration::None) {
      const VibrationMoment& v = vibrationMoment(c->haptic);
      haptics_->pulse(v.name, v.strength, v.milliseconds, object.name());
    }
    switch (c->action) {
      case CueAction::Effect:
        if (!c->sound.empty()) audio_->playAt(c->sound, where, c->volume, object.name());
        break;
      case CueAction::Music: audio_->playMusic(c->sound, c->volume, object.name()); break;
      case CueAction::StopMusic: audio_->stopMusic(0.3f, object.name()); break;
    }
  }
}

// An object switched on under an inactive parent stays hidden and makes no sound. Switching off
// has no such check, since the object is by then inactive itself.
void SoundDirector::onActiveSwitched(GameObject& object, bool active) {
  if (!mine(object) || (active && !object.activeInHierarchy())) return;
  cue(object, active ? CueTrigger::Activated : CueTrigger::Deactivated);
}

void SoundDirector::onClicked(Button& button) {
  if (mine(button.gameObject())) cue(button.gameObject(), CueTrigger::Clicked);
}

void SoundDirector::onPressed(GameObject& object) {
  if (mine(object)) cue(object, CueTrigger::Pressed);
}

// The signal carries an id, but cues hold names, so the controller asset translates. An animator
// without an asset, or an id the asset does not know, plays nothing.
void SoundDirector::onParameter(Animator& animator, std::int32_t id) {
  if (!mine(animator.gameObject())) return;
  const AnimatorController* asset = animator.controllerAsset();
  if (!asset) return;
  const int index = asset->parameterIndex(id);
  if (index < 0) return;
  cue(animator.gameObject(), CueTrigger::Parameter, asset->parameters[static_cast<std::size_t>(index)].name);
}

void SoundDirector::onAnimationEvent(Animator& animator, const std::string& method) {
  if (mine(animator.gameObject())) cue(animator.gameObject(), CueTrigger::AnimationEvent, method);
}

void SoundDirector::onParticles(ParticleSystem& particles) {
  if (mine(particles.gameObject())) cue(particles.gameObject(), CueTrigger::ParticleStarted);
}

}  // namespace dw
