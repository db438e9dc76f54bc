#pragma once
// The synthesiser: renders a sound recipe to mono PCM, the same samples on every run.
#include <vector>

#include "engine/audio/sound_recipe.h"

namespace dw {

/// Samples per second of everything the game renders and mixes.
inline constexpr int kAudioSampleRate = 44100;

/// Renders `recipe` to round(duration x rate) mono samples in [-1, 1] (peaks above 0.95 are scaled down).
std::vector<float> renderSound(const SoundRecipe& recipe, int sampleRate = kAudioSampleRate);

}  // namespace dw
