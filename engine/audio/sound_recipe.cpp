/*
 * Turns the text of a sounds file into a SoundBook. parseSoundBook has json_read::parse build the
 * document, then gives each entry of "sounds" its own Reader, which goes from recipe to layers to
 * single fields and passes a JSON pointer down for the messages. A bad field does not stop the
 * reading: fail records it and a default stands in, so one run can report several mistakes. Those
 * defaults stay in here, because a recipe enters the book only when its Reader met no problem.
 */
#include "engine/audio/sound_recipe.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

namespace dw {

namespace {

using nlohmann::json;

// Collects the problems of one sound; the sound is kept only when it has none.
struct Reader {
  const std::string& file;
  std::vector<std::string>& errors;
  // Goes from true to false and not back, so a Reader serves one sound; sharing one would drop
  // every sound after the first bad one.
  bool ok = true;

  void fail(const std::string& pointer, const std::string& what) {
    errors.push_back(fmt::format("{}: {}: {}", file, pointer, what));
    ok = false;
  }

  // A missing key is no problem and gives `fallback`, which is not range-checked itself. After a
  // failure the fallback only lets the reading go on, as ok already drops the sound.
  float number(const json& obj, const char* key, float fallback, float lo, float hi, const std::string& at) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) {
      fail(at + "/" + key, "must be a number");
      return fallback;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
      fail(at + "/" + key, fmt::format("must be within [{}, {}]", lo, hi));
      return fallback;
    }
    return static_cast<float>(v);
  }

  // Without this a misspelt optional field would go unnoticed and its default would be used.
  // it.key() is a std::string, so == compares the text.
  void knownKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& at) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) fail(at + "/" + it.key(), "unknown field");
    }
  }

  Wave wave(const json& obj, const std::string& at) {
    auto it = obj.find("wave");
    if (it == obj.end()) {
      fail(at + "/wave", "missing");
      return Wave::Sine;
    }
    const std::string name = it->is_string() ? it->get<std::string>() : "";
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    fail(at + "/wave", "must be one of sine, square, triangle, saw, noise");
    return Wave::Sine;
  }

  SoundLayer layer(const json& obj, const std::string& at) {
    SoundLayer l;
    if (!obj.is_object()) {
      fail(at, "must be an object");
      return l;
    }
    knownKeys(obj,
              {"wave", "freq", "sweep", "duty", "gain", "start", "length", "repeat", "envelope", "vibrato",
               "tremolo", "lowpass", "highpass", "notes", "step"},
              at);
    l.wave = wave(obj, at);
    if (auto it = obj.find("freq"); it != obj.end()) {
      if (it->is_number()) {
        // A single number sets both ends, so the sweep ratio is 1 and the pitch holds.
        l.freqStart = l.freqEnd = it->get<float>();
      } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
        l.freqStart = (*it)[0].get<float>();
        l.freqEnd = (*it)[1].get<float>();
      } else {
        fail(at + "/freq", "must be a number or [start, end]");
      }
      // Put as a negated range so that a NaN fails too. The lower bound also keeps the synthesiser
      // from dividing by a zero freqStart. After a wrong type both ends still hold their default
      // 440, so no second message follows.
      if (!(l.freqStart >= 1 && l.freqStart <= 20000 && l.freqEnd >= 1 && l.freqEnd <= 20000))
        fail(at + "/freq", "must be within [1, 20000] Hz");
    }
    if (auto it = obj.find("sweep"); it != obj.end()) {
      const std::string s = it->is_string() ? it->get<std::string>() : "";
      if (s == "linear") l.expSweep = false;
      else if (s == "exp") l.expSweep = true;
      else fail(at + "/sweep", "must be linear or exp");
    }
    l.duty = number(obj, "duty", l.duty, 0.05f, 0.95f, at);
    l.gain = number(obj, "gain", l.gain, 0.0f, 2.0f, at);
    l.start = number(obj, "start", l.start, 0.0f, 60.0f, at);
    l.length = number(obj, "length", l.length, 0.0f, 60.0f, at);
    l.repeat = number(obj, "repeat", l.repeat, 0.0f, 60.0f, at);
    l.lowpass = number(obj, "lowpass", l.lowpass, 0.0f, 20000.0f, at);
    l.highpass = number(obj, "highpass", l.highpass, 0.0f, 20000.0f, at);
    if (auto it = obj.find("envelope"); it != obj.end()) {
      const std::string e = at + "/envelope";
      if (!it->is_object()) {
        fail(e, "must be an object");
      } else {
        knownKeys(*it, {"attack", "decay", "sustain", "release"}, e);
        l.envelope.attack = number(*it, "attack", l.envelope.attack, 0.0f, 30.0f, e);
        l.envelope.decay = number(*it, "decay", l.envelope.decay, 0.0f, 30.0f, e);
        l.envelope.sustain = number(*it, "sustain", l.envelope.sustain, 0.0f, 1.0f, e);
        l.envelope.release = number(*it, "release", l.envelope.release, 0.0f, 30.0f, e);
      }
    }
    for (const char* key : {"vibrato", "tremolo"}) {
      auto it = obj.find(key);
      if (it == obj.end()) continue;
      const std::string v = at + "/" + key;
      if (!it->is_object()) {
        fail(v, "must be an object");
        continue;
      }
      knownKeys(*it, {"rate", "depth"}, v);
      // The first letter tells the two keys apart and picks the depth limit: 24 semitones (two
      // octaves) for vibrato, 1 for tremolo.
      const bool vib = key[0] == 'v';
      const float rate = number(*it, "rate", 0.0f, 0.0f, 100.0f, v);
      const float depth = number(*it, "depth", 0.0f, 0.0f, vib ? 24.0f : 1.0f, v);
      (vib ? l.vibratoRate : l.tremoloRate) = rate;
      (vib ? l.vibratoDepth : l.tremoloDepth) = depth;
    }
    if (auto it = obj.find("notes"); it != obj.end()) {
      if (!it->is_string()) {
        fail(at + "/notes", "must be a string of note names");
      } else {
        const std::string text = it->get<std::string>();
        std::size_t pos = 0;
        while (pos < text.size()) {
          // For the last word find gives npos, which min turns into the text's size; npos plus 1
          // would wrap to 0 and start over. In "C5  E5" with two spaces, pos goes 0, 3, 4, and the
          // empty word at 3 is skipped.
          const std::size_t end = std::min(text.find(' ', pos), text.size());
          if (end > pos) {
            const std::string_view word(text.data() + pos, end - pos);
            const float f = noteFrequency(word);
            if (f < 0) fail(at + "/notes", fmt::format("\"{}\" is not a note", word));
            // A bad name is stored as a rest, which keeps "has no notes" from being reported on
            // top of it.
            l.notes.push_back(std::max(f, 0.0f));
          }
          pos = end + 1;
        }
        if (l.notes.empty()) fail(at + "/notes", "has no notes");
      }
      l.step = number(obj, "step", l.step, 0.01f, 10.0f, at);
    }
    return l;
  }

  SoundRecipe recipe(const std::string& name, const json& obj, const std::string& at) {
    SoundRecipe r;
    r.name = name;
    if (!obj.is_object()) {
      fail(at, "must be an object");
      return r;
    }
    knownKeys(obj, {"duration", "volume", "pitchJitter", "loop", "layers"}, at);
    // number() takes a missing key quietly, so a required one is checked for here.
    if (!obj.contains("duration")) fail(at + "/duration", "missing");
    r.duration = number(obj, "duration", r.duration, 0.01f, 60.0f, at);
    r.volume = number(obj, "volume", r.volume, 0.0f, 1.0f, at);
    r.pitchJitter = number(obj, "pitchJitter", r.pitchJitter, 0.0f, 0.5f, at);
    if (auto it = obj.find("loop"); it != obj.end()) {
      if (it->is_boolean()) r.loop = it->get<bool>();
      else fail(at + "/loop", "must be true or false");
    }
    auto layers = obj.find("layers");
    if (layers == obj.end() || !layers->is_array() || layers->empty()) {
      fail(at + "/layers", "must be a non-empty array");
      return r;
    }
    for (std::size_t i = 0; i < layers->size(); ++i)
      r.layers.push_back(layer((*layers)[i], fmt::format("{}/layers/{}", at, i)));
    return r;
  }
};

}  // namespace

// A linear scan that gives the first match. The pointer is into `sounds` and goes stale when that
// vector changes.
const SoundRecipe* SoundBook::find(std::string_view name) const {
  for (const auto& s : sounds)
    if (s.name == name) return &s;
  return nullptr;
}

float noteFrequency(std::string_view name) {
  if (name == "-") return 0.0f;
  if (name.size() < 2) return -1.0f;
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return -1.0f;
  // An accidental may take this to -1 or 12, which the formula below carries into the next octave:
  // "Cb4" is 60 - 1 = 59, the same as "B3".
  int semitone = kSemitone[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // The length is tested first: for "C#" i is 2, and name[2] would lie past the end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return -1.0f;
  const int octave = name[i] - '0';
  // "A4" gives 12 * 5 + 9 = 69, the 440 Hz reference; "Eb3" gives 48 + 3 = 51, 18 semitones lower,
  // about 155.6 Hz.
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

SoundBook parseSoundBook(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
  SoundBook book;
  std::string parseError;
  std::optional<json> parsed = json_read::parse(text, parseError);
  if (!parsed) {
    errors.push_back(fmt::format("{}: : not valid JSON: {}", file, parseError));
    return book;
  }
  const json& doc = *parsed;
  auto sounds = doc.is_object() ? doc.find("sounds") : doc.end();
  if (!doc.is_object() || sounds == doc.end() || !sounds->is_object()) {
    errors.push_back(fmt::format("{}: /sounds: must be an object of named recipes", file));
    return book;
  }
  for (auto it = sounds->begin(); it != sounds->end(); ++it) {
    Reader reader{file, errors};
    SoundRecipe r = reader.recipe(it.key(), it.value(), "/sounds/" + it.key());
    if (reader.ok) book.sounds.push_back(std::move(r));
  }
  return book;
}

}  // namespace dw
