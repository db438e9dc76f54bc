#pragma once
// A sound recipe: how the synthesiser makes one named sound. Recipes live in a JSON asset
// ("audio/sounds.json"), one object per sound under "sounds":
//   "bark": {"duration": 0.3, "volume": 0.9, "pitchJitter": 0.08,
//            "layers": [{"wave": "saw", "freq": [620, 300], "gain": 0.7, "lowpass": 2400,
//                        "envelope": {"attack": 0.005, "decay": 0.06, "sustain": 0.5, "release": 0.12}}]}
// A layer is one oscillator (sine, square, triangle, saw or noise) with a pitch sweep from freq[0] to
// freq[1] (linear or exponential), an envelope, optional vibrato, filters, a start offset and length,
// a repeat period (the envelope restarts every `repeat` seconds) or a tune: "notes" ("C5 E5 - G5",
// "-" a rest) played one per `step` seconds, each with its own envelope.
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// The waveform of an oscillator.
enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// Attack, decay and release in seconds; sustain is a level in [0, 1].
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
  bool operator==(const Envelope&) const = default;
};

/// One oscillator of a recipe.
struct SoundLayer {
  Wave wave = Wave::Sine;
  /// Frequency at the start and end of the layer (Hz); for noise, the rate of new random values.
  float freqStart = 440.0f;
  float freqEnd = 440.0f;
  /// Sweep the pitch exponentially (even in musical steps) instead of linearly.
  bool expSweep = true;
  /// Square waves: fraction of the period spent high.
  float duty = 0.5f;
  float gain = 0.5f;
  /// Seconds from the start of the sound; length 0: to the end.
  float start = 0.0f;
  float length = 0.0f;
  /// When > 0, the envelope (and sweep) restarts every `repeat` seconds.
  float repeat = 0.0f;
  Envelope envelope;
  /// Vibrato rate (Hz) and depth (semitones).
  float vibratoRate = 0.0f;
  float vibratoDepth = 0.0f;
  /// Amplitude tremolo rate (Hz) and depth in [0, 1].
  float tremoloRate = 0.0f;
  float tremoloDepth = 0.0f;
  /// One-pole filters; 0: off.
  float lowpass = 0.0f;
  float highpass = 0.0f;
  /// A tune: note names separated by spaces ("-" a rest), one per `step` seconds.
  std::vector<float> notes;  // frequencies; 0 is a rest
  float step = 0.25f;
  bool operator==(const SoundLayer&) const = default;
};

/// A named sound: layers mixed over `duration` seconds.
struct SoundRecipe {
  std::string name;
  float duration = 0.5f;
  /// Playback volume in [0, 1].
  float volume = 0.8f;
  /// Each play changes the pitch by a random fraction up to this (0.05: +-5 %).
  float pitchJitter = 0.0f;
  /// Plays in a loop (music and engine hums).
  bool loop = false;
  std::vector<SoundLayer> layers;
  bool operator==(const SoundRecipe&) const = default;
};

/// Every recipe of a sounds file, in file order.
struct SoundBook {
  std::vector<SoundRecipe> sounds;
  /// The recipe of this name, or nullptr.
  const SoundRecipe* find(std::string_view name) const;
};

/// Reads a sounds file; each problem goes to `errors` as "file: /json/pointer: what is wrong" and the
/// sound it is in is left out.
SoundBook parseSoundBook(std::string_view text, const std::string& file, std::vector<std::string>& errors);

/// Frequency of a note name such as "A4", "C#5", "Eb3" (0 for "-"); negative when the name is not a note.
float noteFrequency(std::string_view name);

}  // namespace dw
