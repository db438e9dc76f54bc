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
  registry.add<SoundCue>("SoundCue")
      .field("sound", &SoundCue::sound)
      .enumField("on", &SoundCue::on,
                 {"Activated", "Deactivated", "Clicked", "Pressed", "Parameter", "AnimationEvent", "ParticleStarted"})
      .field("parameter", &SoundCue::parameter)
      .field("volume", &SoundCue::volume);
  registry.add<MuteButton>("MuteButton").field("label", &MuteButton::label).method("Toggle", &MuteButton::Toggle);
}

}  // namespace dw
