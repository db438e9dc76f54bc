#pragma once
namespace dw {
class TypeRegistry;
/// Registers the sound components: SoundDirector, SoundCue and MuteButton.
void registerSoundTypes(TypeRegistry& registry);
}  // namespace dw
