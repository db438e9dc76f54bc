#pragma once
// SoundCue: what an object sounds like, written in its template. A cue answers one event of its own
// object (switched on or off, a button on it clicked, the object pressed, an animator parameter on it
// raised, an animation event on it passed, a particle system on it started) with an effect, a music
// change or the music stopping, and may add one of the game's vibrations.
//
// Of an object's cues that answer one event, one effect and one music change play (the effect
// first): a cue for the level being played beats a cue for every level, and otherwise the later cue
// wins. So a level changes what an actor sounds like by adding a cue for the same event to its
// instance, and an object of the main scene, which every level shares, can sound differently in one
// level.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace dw {

/// The event a cue answers.
enum class CueTrigger {
  Activated,       // the object's own active flag switched on
  Deactivated,     // ... switched off
  Clicked,         // a button on the object was clicked
  Pressed,         // the object (its collider) was pressed in the 3D scene
  Parameter,       // an animator bool on the object turned on or a trigger was set
  AnimationEvent,  // an animation event of the object's animator passed
  ParticleStarted, // a particle system on the object started
};

/// What a cue does.
enum class CueAction { Effect, Music, StopMusic };

/// The vibrations the game knows, for the moments a player should feel.
enum class Vibration { None, Win, Lose, Bark, Bite, Wire, Car };

struct VibrationMoment {
  /// The moment's name in templates and in the haptics log ("bark").
  const char* name;
  float strength;
  int milliseconds;
};

/// How `vibration` feels; Vibration::None has no name and no length.
const VibrationMoment& vibrationMoment(Vibration vibration);
/// The names of every Vibration, in value order ("" for None).
std::vector<std::string> vibrationNames();

class SoundCue : public Component {
 public:
  /// The event it answers.
  CueTrigger on = CueTrigger::Activated;
  /// For Parameter and AnimationEvent: the parameter's or the event's name.
  std::string parameter;
  /// The effect or music in the sounds file ("" for StopMusic, or for a cue that only vibrates).
  std::string sound;
  CueAction action = CueAction::Effect;
  /// Volume, times the recipe's.
  float volume = 1.0f;
  Vibration haptic = Vibration::None;
  /// Only while this level (its template number) is played; 0: in every level and in the menus.
  int level = 0;

  /// True when this cue answers `trigger` with `name` (the parameter's or event's name; ignored for
  /// other triggers) while level `playing` is played.
  bool answers(CueTrigger trigger, std::string_view name, int playing) const;
};

/// The cues of `cues` (one object's) that this event plays: at most one effect and then at most one
/// music change, chosen as described above.
std::vector<const SoundCue*> chooseCues(const std::vector<SoundCue*>& cues, CueTrigger trigger, std::string_view name,
                                        int playing);

}  // namespace dw
