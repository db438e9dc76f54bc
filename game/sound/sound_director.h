#pragma once
// SoundDirector: the game's ear. It listens to events the engine already reports (objects switched on
// and off, button clicks, presses on 3D objects, animator parameters, animation events, particle
// systems starting) and plays what the SoundCues on the object say, panned by where the object is on
// screen, with the short vibration a cue asks for. It
// also owns the player's sound settings (mute, music and effects volume, vibration), kept in
// settings.json in the data folder (see Settings); the M key or ToggleMute switches sound off and on.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/action.h"
#include "game/core/base_manager.h"
#include "game/sound/settings.h"
#include "game/sound/sound_cue.h"

namespace dw {

class Animator;
class AudioSystem;
class Button;
class Haptics;
class ParticleSystem;

class SoundDirector : public BaseManager<SoundDirector> {
 public:
  void start() override;
  void update() override;
  void onDestroy() override;

  /// Switches sound and music off or on and stores the choice.
  void ToggleMute();
  /// True while sound is off.
  bool muted() const;
  /// Raised after the mute switch changed (for the speaker button's look).
  Action<> muteChanged;

  /// Music and effects gains (0 to 1) and the vibration switch; each is applied at once and stored.
  void setMusicVolume(float volume);
  void setEffectsVolume(float volume);
  void setVibration(bool on);
  void ToggleVibration();
  /// The settings in use.
  const Settings& settings() const { return settings_; }

 private:
  void apply();
  void save();
  void onActiveSwitched(GameObject& object, bool active);
  void onClicked(Button& button);
  void onPressed(GameObject& object);
  void onParameter(Animator& animator, std::int32_t id);
  void onAnimationEvent(Animator& animator, const std::string& method);
  void onParticles(ParticleSystem& particles);
  // Plays what the object's cues say for the event; `name` is the parameter's or animation event's name.
  void cue(GameObject& object, CueTrigger trigger, const std::string& name = {});
  bool mine(const GameObject& object) const;
  int levelNumber() const;

  AudioSystem* audio_ = nullptr;
  Haptics* haptics_ = nullptr;
  Settings settings_;
  bool subscribed_ = false;
  std::uint64_t activeToken_ = 0, clickToken_ = 0, pressToken_ = 0, parameterToken_ = 0, eventToken_ = 0,
                particleToken_ = 0;
};

}  // namespace dw
