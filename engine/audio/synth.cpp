#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dw {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Envelope level `t` seconds into a segment of `length` seconds.
float envelopeAt(const Envelope& e, float t, float length) {
  float level;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
  } else {
    level = e.sustain;
  }
  const float untilEnd = length - t;
  if (e.release > 0 && untilEnd < e.release) level *= std::max(0.0f, untilEnd / e.release);
  return level;
}

// Small deterministic generator for noise (the same sound every run).
struct NoiseSource {
  std::uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

std::uint32_t hashName(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h | 1u;
}

float oscillator(Wave wave, float phase, float duty, float& held, NoiseSource& noise, bool wrapped) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Square: return phase < duty ? 1.0f : -1.0f;
    case Wave::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Saw: return 2.0f * phase - 1.0f;
    case Wave::Noise:
      if (wrapped) held = noise.next();
      return held;
  }
  return 0.0f;
}

// Renders one segment of a layer (a whole layer, a repeat or a note) into `out`, added.
void renderSegment(const SoundLayer& l, float freqStart, float freqEnd, std::size_t first, std::size_t count,
                   int rate, NoiseSource& noise, std::vector<float>& out) {
  if (count == 0) return;
  const float length = static_cast<float>(count) / static_cast<float>(rate);
  const float lowA = l.lowpass > 0 ? 1.0f - std::exp(-kTwoPi * l.lowpass / static_cast<float>(rate)) : 1.0f;
  const float highA = l.highpass > 0 ? 1.0f - std::exp(-kTwoPi * l.highpass / static_cast<float>(rate)) : 0.0f;
  float phase = 0, held = noise.next(), low = 0, lowForHigh = 0;
  const float ratio = freqEnd / freqStart;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate);
    const float u = t / length;
    float f = l.expSweep ? freqStart * std::pow(ratio, u) : freqStart + (freqEnd - freqStart) * u;
    if (l.vibratoDepth > 0) f *= std::exp2(l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t) / 12.0f);
    phase += f / static_cast<float>(rate);
    const bool wrapped = phase >= 1.0f;
    phase -= std::floor(phase);
    float x = oscillator(l.wave, phase, l.duty, held, noise, wrapped);
    low += lowA * (x - low);
    x = low;
    if (highA > 0) {
      lowForHigh += highA * (x - lowForHigh);
      x -= lowForHigh;
    }
    float amp = envelopeAt(l.envelope, t, length) * l.gain;
    if (l.tremoloDepth > 0) amp *= 1.0f - l.tremoloDepth * 0.5f * (1.0f + std::sin(kTwoPi * l.tremoloRate * t));
    out[first + i] += x * amp;
  }
}

}  // namespace

std::vector<float> renderSound(const SoundRecipe& recipe, int sampleRate) {
  const auto total = static_cast<std::size_t>(std::lround(recipe.duration * static_cast<float>(sampleRate)));
  std::vector<float> out(total, 0.0f);
  NoiseSource noise{hashName(recipe.name)};
  const auto toSample = [&](float seconds) {
    return std::min(total, static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(sampleRate))));
  };
  for (const SoundLayer& l : recipe.layers) {
    const std::size_t begin = toSample(l.start);
    const std::size_t end = l.length > 0 ? toSample(l.start + l.length) : total;
    if (begin >= end) continue;
    if (!l.notes.empty()) {
      const std::size_t step = std::max<std::size_t>(1, toSample(l.step));
      std::size_t at = begin;
      for (std::size_t k = 0; at < end; ++k, at += step) {
        const float f = l.notes[k % l.notes.size()];
        if (f <= 0) continue;
        renderSegment(l, f, f * (l.freqEnd / l.freqStart), at, std::min(step, end - at), sampleRate, noise, out);
      }
    } else if (l.repeat > 0) {
      const std::size_t step = std::max<std::size_t>(1, toSample(l.repeat));
      for (std::size_t at = begin; at < end; at += step)
        renderSegment(l, l.freqStart, l.freqEnd, at, std::min(step, end - at), sampleRate, noise, out);
    } else {
      renderSegment(l, l.freqStart, l.freqEnd, begin, end - begin, sampleRate, noise, out);
    }
  }
  float peak = 0;
  for (float& s : out) {
    if (!std::isfinite(s)) s = 0.0f;
    peak = std::max(peak, std::fabs(s));
  }
  if (peak > 0.95f) {
    const float scale = 0.95f / peak;
    for (float& s : out) s *= scale;
  }
  return out;
}

}  // namespace dw
