#pragma once
// Writes mono PCM as a 16-bit WAV file (for listening to a recipe and for checks with other tools).
#include <string>
#include <vector>

namespace dw {

/// Encodes `samples` (clamped to [-1, 1]) as the bytes of a 16-bit mono WAV file at `sampleRate`.
std::string encodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace dw
