#include "game/sound/sound_cue.h"

namespace dw {

bool SoundCue::answers(CueTrigger trigger, const std::string& name) const {
  if (trigger != on) return false;
  if (trigger == CueTrigger::Parameter || trigger == CueTrigger::AnimationEvent) return cueNameMatches(parameter, name);
  return true;
}

}  // namespace dw
