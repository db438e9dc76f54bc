#pragma once
// SoundDirector: the game's ear. It listens to events the engine already reports (objects switched on
// and off, button clicks, presses on 3D objects, animator parameters, animation events, particle
// systems starting) and plays what the cue table (or a SoundCue on the object) says, panned by where
// the object is on screen. It also owns the mute switch: the M key or ToggleMute, kept as "muted" in
// settings.json in the data folder (the progress store holds only the game's keys).
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/action.h"
#include "game/core/base_manager.h"
#include "game/sound/sound_cue_table.h"

namespace dw {

class Animator;
class AudioSystem;
class Button;
class ParticleSystem;

class SoundDirector : public BaseManager<SoundDirector> {
 public:
  /// The settings file in the data folder, and the key of the mute switch in it.
  static constexpr const char* kSettingsFile = "settings.json";
  static constexpr const char* kMutedKey = "muted";

  void start() override;
  void update() override;
  void onDestroy() override;

  /// Switches sound and music off or on and stores the choice.
  void ToggleMute();
  /// True while sound is off.
  bool muted() const;
  /// Raised after the mute switch changed (for the speaker button's look).
  Action<> muteChanged;

 private:
  /// The stored sound choice (false when settings.json is missing or unreadable).
  static bool readMuted();
  void onActiveSwitched(GameObject& object, bool active);
  void onClicked(Button& button);
  void onPressed(GameObject& object);
  void onParameter(Animator& animator, std::int32_t id);
  void onAnimationEvent(Animator& animator, const std::string& method);
  void onParticles(ParticleSystem& particles);
  // Plays what the object's cues or the table say for the event; `name` is the parameter/event name or
  // the object's name.
  void cue(GameObject& object, CueTrigger trigger, const std::string& name, const std::string& controller = {});
  bool mine(const GameObject& object) const;
  int levelNumber() const;

  AudioSystem* audio_ = nullptr;
  bool subscribed_ = false;
  std::uint64_t activeToken_ = 0, clickToken_ = 0, pressToken_ = 0, parameterToken_ = 0, eventToken_ = 0,
                particleToken_ = 0;
};

}  // namespace dw
