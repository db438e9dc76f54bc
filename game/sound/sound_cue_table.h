#pragma once
// The game's sound cues: which sound each existing event of the game makes. Events are matched by
// names (objects, animator parameters, animation events) and, where a level needs its own, by the
// level's template number. An event makes at most one effect and one music change: for each, the
// first matching row of the level wins, else the first matching row for every level.
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// The event a cue listens for.
enum class CueTrigger {
  Activated,       // an object's own active flag switched on
  Deactivated,     // ... switched off
  Clicked,         // a button on the object was clicked
  Pressed,         // a 3D object was pressed (tapped)
  Parameter,       // an animator bool turned on or a trigger was set
  AnimationEvent,  // an animation event passed
  ParticleStarted, // a particle system started
};

/// What a cue does.
enum class CueAction { Effect, Music, StopMusic };

/// One row of the table.
struct CueRule {
  CueTrigger trigger;
  /// Object name, parameter name or event method; a trailing '*' matches any name with that start;
  /// "*" alone matches every name.
  const char* name;
  /// The sound (or music) to play; "" for StopMusic.
  const char* sound;
  CueAction action = CueAction::Effect;
  /// Level template number the row is for; 0: every level and the shell.
  int level = 0;
  /// Parameters only: the animator's controller ("animations/Dog") must be this; "" any.
  const char* controller = "";
  float volume = 1.0f;
};

/// The game's rows, in match order.
const std::vector<CueRule>& soundCueTable();

/// A vibration on an event: the moments a player should feel (a bark, a bite, a cut wire, a car
/// stopped, the win and the lose).
struct HapticRule {
  CueTrigger trigger;
  /// As CueRule's name.
  const char* name;
  /// The moment's name in the haptics log.
  const char* moment;
  float strength;
  int milliseconds;
  /// As CueRule's level and controller.
  int level = 0;
  const char* controller = "";
};

/// The game's vibrations, in match order.
const std::vector<HapticRule>& hapticCueTable();

/// The vibration this event makes: the level's first matching row, else the first for every level; null for none.
const HapticRule* findHaptic(const std::vector<HapticRule>& table, CueTrigger trigger, std::string_view name, int level,
                             std::string_view controller = {});

/// The rows of `table` this event plays: at most one effect and one music change (see above).
std::vector<const CueRule*> findCues(const std::vector<CueRule>& table, CueTrigger trigger, std::string_view name,
                                     int level, std::string_view controller = {});

/// True when `pattern` ("Car_*", "*", "Bark") matches `name`.
bool cueNameMatches(std::string_view pattern, std::string_view name);

}  // namespace dw
