/*
 * Builds a 16-bit mono WAV in memory: a 44-byte header, then two bytes per sample, with put
 * writing the numbers low byte first.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dw {

namespace {
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}
}  // namespace

std::string encodeWav(const std::vector<float>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The size leaves out the 8 bytes up to and including itself: 44 - 8 = 36.
  put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 1, 2);  // mono
  put(out, static_cast<std::uint32_t>(sampleRate), 4);
  put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
  put(out, 2, 2);
  put(out, 16, 2);
  out += "data";
  put(out, dataBytes, 4);
  for (float s : samples) {
    // Clamping first keeps the product within int16_t.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    put(out, static_cast<std::uint16_t>(v), 2);
  }
  return out;
}

}  // namespace dw
