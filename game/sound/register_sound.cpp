/*
 * Describes the sound components to the type registry, binding the names used for their fields,
 * methods and enum values to the C++ members.
 */
#include "game/sound/register_sound.h"

#include "engine/scene/reflect.h"
#include "engine/ui/text.h"
#include "game/sound/mute_button.h"
#include "game/sound/sound_cue.h"
#include "game/sound/sound_director.h"

namespace dw {

void registerSoundTypes(TypeRegistry& registry) {
  registry.add<SoundDirector>("SoundDirector")
      .method("ToggleMute", &SoundDirector::ToggleMute)
      .method("ToggleVibration", &SoundDirector::ToggleVibration);
  // The lists for "on" and "action" follow the value order of CueTrigger and CueAction, as
  // vibrationNames() does for Vibration; a value added to an enum needs its name at the same place
  // here.
  registry.add<SoundCue>("SoundCue")
      .enumField("on", &SoundCue::on,
                 {"Activated", "Deactivated", "Clicked", "Pressed", "Parameter", "AnimationEvent", "ParticleStarted"})
      .field("parameter", &SoundCue::parameter)
      .field("sound", &SoundCue::sound)
      .namesFrom("sounds")
      .enumField("action", &SoundCue::action, {"Effect", "Music", "StopMusic"})
      .field("volume", &SoundCue::volume)
      .enumField("haptic", &SoundCue::haptic, vibrationNames())
      .field("level", &SoundCue::level);
  registry.add<MuteButton>("MuteButton").field("label", &MuteButton::label).method("Toggle", &MuteButton::Toggle);
}

}  // namespace dw
