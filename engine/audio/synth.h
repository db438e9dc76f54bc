#pragma once
// The synthesiser: renders a sound recipe to mono PCM, the same samples on every run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_recipe.h"

namespace dw {

/// Samples per second of everything the game renders and mixes.
inline constexpr int kAudioSampleRate = 44100;

/// Renders `recipe` to round(duration x rate) mono samples in [-1, 1] (peaks above 0.95 are scaled down).
std::vector<float> renderSound(const SoundRecipe& recipe, int sampleRate = kAudioSampleRate);

/// Renders a recipe a piece at a time, to the same samples as renderSound: a thread that also draws
/// frames spreads a long sound (a music loop) over the time it has between them.
class SoundRendering {
 public:
  /// `recipe` must outlive the rendering.
  explicit SoundRendering(const SoundRecipe& recipe, int sampleRate = kAudioSampleRate);
  /// Renders up to `samples` more samples of the sound's layers and returns how many it rendered
  /// (fewer than asked once the sound is complete).
  std::size_t advance(std::size_t samples);
  bool done() const { return done_; }
  /// The complete sound (once done); leaves the rendering empty.
  std::vector<float> take() { return std::move(out_); }

 private:
  // One stretch of a layer drawn with one pitch sweep and envelope: the whole layer, a repeat or a note.
  struct Segment {
    const SoundLayer* layer;
    float freqStart, freqEnd;
    std::size_t first, count;
  };
  void startSegment(const Segment& segment);
  void renderPart(const Segment& segment, std::size_t from, std::size_t to);
  float nextNoise();

  int rate_;
  std::vector<float> out_;
  std::vector<Segment> segments_;
  std::size_t segment_ = 0, doneInSegment_ = 0;
  std::uint32_t noise_;
  // The running state of the segment being rendered.
  float phase_ = 0, held_ = 0, low_ = 0, lowForHigh_ = 0, lowA_ = 1, highA_ = 0;
  bool done_ = false;
};

}  // namespace dw
