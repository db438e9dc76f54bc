/*
 * Renders a recipe to mono samples in two stages. The SoundRendering constructor cuts the layers
 * into segments, each with its own sweep and envelope, and advance then works through them in
 * order: startSegment resets the oscillator and filters, and renderPart adds samples into out_.
 * The running state sits in members, so the size of the pieces does not change the result. The
 * noise generator is not reset but runs on from segment to segment, so their order matters. A
 * final pass over the whole sound limits its peak.
 */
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
  // With attack or decay 0 its branch is not entered, so neither division is by zero.
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
  } else {
    level = e.sustain;
  }
  const float untilEnd = length - t;
  // The release is timed back from the segment's end and scales whatever level is reached: at
  // sustain 0.7 and release 0.05, 0.025 s before the end gives 0.35.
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
  // From a zero state the generator would give zeros forever; the low bit rules that out.
  return h | 1u;
}

float oscillator(Wave wave, float phase, float duty, float& held, NoiseSource& noise, bool wrapped) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Square: return phase < duty ? 1.0f : -1.0f;
    case Wave::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Saw: return 2.0f * phase - 1.0f;
    case Wave::Noise:
      // A new value comes only when the phase wraps, so the frequency sets how often the noise
      // changes.
      if (wrapped) held = noise.next();
      return held;
  }
  return 0.0f;
}

}  // namespace

SoundRendering::SoundRendering(const SoundRecipe& recipe, int sampleRate)
    : rate_(sampleRate), noise_(hashName(recipe.name)) {
  const auto total = static_cast<std::size_t>(std::lround(recipe.duration * static_cast<float>(sampleRate)));
  out_.assign(total, 0.0f);
  const auto toSample = [&](float seconds) {
    return std::min(total, static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(sampleRate))));
  };
  const auto add = [&](const SoundLayer& l, float freqStart, float freqEnd, std::size_t first, std::size_t count) {
    if (count > 0) segments_.push_back({&l, freqStart, freqEnd, first, count});
  };
  for (const SoundLayer& l : recipe.layers) {
    const std::size_t begin = toSample(l.start);
    const std::size_t end = l.length > 0 ? toSample(l.start + l.length) : total;
    if (begin >= end) continue;
    if (!l.notes.empty()) {
      const std::size_t step = std::max<std::size_t>(1, toSample(l.step));
      std::size_t at = begin;
      // k counts rests too, so they take up their time, and the tune starts over until the layer
      // ends.
      for (std::size_t k = 0; at < end; ++k, at += step) {
        const float f = l.notes[k % l.notes.size()];
        if (f <= 0) continue;
        // The note keeps the layer's sweep ratio: with freq [440, 220] a 660 Hz note glides to
        // 330.
        add(l, f, f * (l.freqEnd / l.freqStart), at, std::min(step, end - at));
      }
    } else if (l.repeat > 0) {
      // A repeat of 0.00001 s rounds to 0 samples at 44100; without the minimum of 1 the loop
      // would not end.
      const std::size_t step = std::max<std::size_t>(1, toSample(l.repeat));
      for (std::size_t at = begin; at < end; at += step) add(l, l.freqStart, l.freqEnd, at, std::min(step, end - at));
    } else {
      add(l, l.freqStart, l.freqEnd, begin, end - begin);
    }
  }
}

float SoundRendering::nextNoise() {
  NoiseSource noise{noise_};
  const float value = noise.next();
  noise_ = noise.state;
  return value;
}

void SoundRendering::startSegment(const Segment& s) {
  const SoundLayer& l = *s.layer;
  // 1 passes the signal unchanged, while 0 below switches the high-pass off; a lowpass of 2400 Hz
  // at 44100 gives about 0.29.
  lowA_ = l.lowpass > 0 ? 1.0f - std::exp(-kTwoPi * l.lowpass / static_cast<float>(rate_)) : 1.0f;
  highA_ = l.highpass > 0 ? 1.0f - std::exp(-kTwoPi * l.highpass / static_cast<float>(rate_)) : 0.0f;
  phase_ = 0;
  held_ = nextNoise();
  low_ = 0;
  lowForHigh_ = 0;
}

// Samples [from, to) of a segment, added into the sound.
void SoundRendering::renderPart(const Segment& s, std::size_t from, std::size_t to) {
  const SoundLayer& l = *s.layer;
  const float length = static_cast<float>(s.count) / static_cast<float>(rate_);
  const float ratio = s.freqEnd / s.freqStart;
  NoiseSource noise{noise_};
  for (std::size_t i = from; i < to; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rate_);
    const float u = t / length;
    float f = l.expSweep ? s.freqStart * std::pow(ratio, u) : s.freqStart + (s.freqEnd - s.freqStart) * u;
    if (l.vibratoDepth > 0) f *= std::exp2(l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t) / 12.0f);
    phase_ += f / static_cast<float>(rate_);
    // Tested before floor removes the whole periods. With vibrato a step can exceed one period, so
    // subtracting 1 would not be enough.
    const bool wrapped = phase_ >= 1.0f;
    phase_ -= std::floor(phase_);
    float x = oscillator(l.wave, phase_, l.duty, held_, noise, wrapped);
    low_ += lowA_ * (x - low_);
    x = low_;
    if (highA_ > 0) {
      lowForHigh_ += highA_ * (x - lowForHigh_);
      x -= lowForHigh_;
    }
    float amp = envelopeAt(l.envelope, t, length) * l.gain;
    if (l.tremoloDepth > 0) amp *= 1.0f - l.tremoloDepth * 0.5f * (1.0f + std::sin(kTwoPi * l.tremoloRate * t));
    out_[s.first + i] += x * amp;
  }
  noise_ = noise.state;
}

std::size_t SoundRendering::advance(std::size_t samples) {
  const std::size_t asked = samples;
  while (samples > 0 && segment_ < segments_.size()) {
    const Segment& s = segments_[segment_];
    if (doneInSegment_ == 0) startSegment(s);
    const std::size_t n = std::min(samples, s.count - doneInSegment_);
    renderPart(s, doneInSegment_, doneInSegment_ + n);
    doneInSegment_ += n;
    samples -= n;
    if (doneInSegment_ == s.count) {
      ++segment_;
      doneInSegment_ = 0;
    }
  }
  if (segment_ < segments_.size() || done_) return asked - samples;
  float peak = 0;
  for (float& s : out_) {
    // Must come before the peak is taken: an infinite peak would make the scale 0, and infinity
    // times 0 is NaN.
    if (!std::isfinite(s)) s = 0.0f;
    peak = std::max(peak, std::fabs(s));
  }
  if (peak > 0.95f) {
    const float scale = 0.95f / peak;
    for (float& s : out_) s *= scale;
  }
  done_ = true;
  return asked - samples;
}

std::vector<float> renderSound(const SoundRecipe& recipe, int sampleRate) {
  SoundRendering rendering(recipe, sampleRate);
  // The largest size_t, so one call renders everything.
  rendering.advance(static_cast<std::size_t>(-1));
  return rendering.take();
}

}  // namespace dw
