#pragma once
// SoundCue: a sound placed in a template. It plays `sound` when its object is switched on, when a
// button on it is clicked, when an animator parameter on it turns on, when an animation event on it
// passes or when a particle system on it starts. A cue on an object takes the place of the game's
// table for that event (see SoundDirector).
#include <string>

#include "engine/scene/component.h"
#include "game/sound/sound_cue_table.h"

namespace dw {

class SoundCue : public Component {
 public:
  /// The sound's name in the sounds file.
  std::string sound;
  /// The event it waits for.
  CueTrigger on = CueTrigger::Activated;
  /// Parameter or animation event name (for those triggers).
  std::string parameter;
  /// Volume, times the recipe's.
  float volume = 1.0f;

  /// True when this cue answers `trigger` with `name` (the parameter or event name; ignored otherwise).
  bool answers(CueTrigger trigger, const std::string& name) const;
};

}  // namespace dw
