// The synthesiser and the recipes file: every sound of the game renders as it declares, and broken
// recipes are reported by file and field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_writer.h"

namespace dw {
namespace {

// Reads the recipes from the source tree, so the result doesn't depend on the directory the tests
// are started in. The `errors.front()` in the message is evaluated only when the check fails,
// which is when the list has an entry.
SoundBook gameSounds() {
  std::ifstream in(std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets/audio/sounds.json");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> errors;
  SoundBook book = parseSoundBook(text.str(), "audio/sounds.json", errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  return book;
}

TEST(Synth, EveryGameSoundRendersFiniteBoundedAudibleSamplesOfItsDuration) {
  const SoundBook book = gameSounds();
  for (const char* required :
       {"bark", "growl", "sniff", "whine", "yip", "footstep_dog", "footstep_person", "jump", "land", "hit", "trip",
        "snip", "fuse", "explosion", "pipe_turn", "drawer", "sparkle", "car_engine", "horn", "brake", "xray_hum",
        "needle_tick", "climb_step", "click", "victory", "lose", "music_menu", "music_play"})
    EXPECT_NE(book.find(required), nullptr) << required;
  for (const SoundRecipe& r : book.sounds) {
    const std::vector<float> pcm = renderSound(r);
    // Rounded, not cut: a float duration times the rate can land just under a whole number of
    // samples, and cutting would then expect one sample too few.
    EXPECT_EQ(pcm.size(), static_cast<std::size_t>(std::lround(r.duration * kAudioSampleRate))) << r.name;
    double energy = 0;
    bool bounded = true;
    for (float s : pcm) {
      // One flag gathers the verdict for the whole sound, so a bad recipe gives a single failure
      // and not one for each sample.
      bounded = bounded && std::isfinite(s) && s >= -1.0f && s <= 1.0f;
      energy += static_cast<double>(s) * s;
    }
    EXPECT_TRUE(bounded) << r.name;
    // With no samples at all this is 0/0, a NaN, which is not greater than 0.01, so an empty
    // rendering fails here too.
    const double rms = std::sqrt(energy / static_cast<double>(pcm.size()));
    EXPECT_GT(rms, 0.01) << r.name;
  }
}

TEST(Synth, RenderingIsTheSameEveryTime) {
  const SoundBook book = gameSounds();
  const SoundRecipe* sniff = book.find("sniff");  // noise: the part that could differ
  ASSERT_NE(sniff, nullptr);
  // Exact equality, with no tolerance: noise has to start from the same state in each call and not
  // go on from where the last rendering left it.
  EXPECT_EQ(renderSound(*sniff), renderSound(*sniff));
}

// Made a piece at a time (between frames), every sound is the same, sample for sample, as made whole:
// pieces that end inside a note, a repeat or a layer carry its pitch, filters and noise over.
TEST(Synth, SoundsMadeInPiecesAreTheSoundsMadeWhole) {
  const SoundBook book = gameSounds();
  // Pieces of 1 put a cut after every sample. 777 shares no factor with 4096, so the two sizes cut
  // a sound at different places.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{777}, std::size_t{4096}}) {
    for (const SoundRecipe& r : book.sounds) {
      if (piece == 1 && r.duration > 0.5f) continue;  // one sample at a time: the short ones are enough
      SoundRendering rendering(r);
      std::size_t calls = 0;
      while (!rendering.done()) {
        const std::size_t n = rendering.advance(piece);
        // A call may make fewer samples than asked, as at the end of a sound, but not more: the
        // piece size is what bounds the work of one call.
        ASSERT_LE(n, piece);
        // Turns an advance() that makes no progress into a failure; without the limit the test
        // would hang.
        ASSERT_LT(++calls, 100000000u) << r.name << " never ends";
      }
      // Asked before take(), so a sample added after the end would show in the comparison below as
      // well as in this count.
      EXPECT_EQ(rendering.advance(piece), 0u) << r.name;
      EXPECT_EQ(rendering.take(), renderSound(r)) << r.name << " in pieces of " << piece;
    }
  }
}

TEST(Synth, MusicLoopsEndWhereTheyBeginSoTheyJoinWithoutAClick) {
  const SoundBook book = gameSounds();
  for (const char* name : {"music_menu", "music_play"}) {
    const SoundRecipe* r = book.find(name);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->loop) << name;
    for (const SoundLayer& l : r->layers) {
      if (l.notes.empty()) continue;
      // The tune is one pass through the layer's notes: 16 notes with a step of 0.25 s last 4 s,
      // and fill a loop of 8 s exactly twice.
      const float tune = static_cast<float>(l.notes.size()) * l.step;
      // The added 1e-4 guards against a duration that rounds to just under a multiple: 7.99999
      // over a tune of 4 would leave 3.99999, but with the addition it leaves about 0.0001, inside
      // the tolerance.
      EXPECT_NEAR(std::fmod(r->duration + 1e-4f, tune), 0.0f, 1e-3f) << name << ": a tune does not fill the loop";
    }
    const std::vector<float> pcm = renderSound(*r);
    // When the loop repeats, the last sample is followed directly by the first, so a jump between
    // these two is what would be heard as a click.
    EXPECT_LT(std::fabs(pcm.back() - pcm.front()), 0.05f) << name;
  }
}

TEST(SoundRecipe, NoteNames) {
  // Equal temperament around A4 = 440: C4 is nine semitones lower, 440 * 2^(-9/12) = 261.63. A
  // rest gives 0 and a name that can't be read gives -1, so callers can tell the two apart.
  const struct {
    const char* name;
    float hz;
  } cases[] = {{"A4", 440.0f}, {"C4", 261.63f}, {"C#5", 554.37f}, {"Eb3", 155.56f}, {"-", 0.0f},
               {"H2", -1.0f},  {"C", -1.0f},    {"C44", -1.0f},   {"c4", -1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(SoundRecipe, BrokenRecipesNameTheFileAndTheFieldAndLeaveTheOthers) {
  const struct {
    const char* json;
    const char* error;  // expected start of the first error; "" none
  } cases[] = {
      {R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sine"}]}}})", ""},
      {R"({"sounds": {"a": {"layers": [{"wave": "sine"}]}}})", "s.json: /sounds/a/duration: missing"},
      {R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sqr"}]}}})", "s.json: /sounds/a/layers/0/wave:"},
      {R"({"sounds": {"a": {"duration": 0.1, "layers": []}}})", "s.json: /sounds/a/layers: must be"},
      {R"({"sounds": {"a": {"duration": -1, "layers": [{"wave": "sine"}]}}})", "s.json: /sounds/a/duration: must be"},
      {R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sine", "freq": [1, "x"]}]}}})",
       "s.json: /sounds/a/layers/0/freq:"},
      {R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sine", "notes": "C4 X9"}]}}})",
       "s.json: /sounds/a/layers/0/notes: \"X9\""},
      {R"({"sounds": {"a": {"duration": 0.1, "layers": [{"wave": "sine", "envelope": {"sustain": 2}}]}}})",
       "s.json: /sounds/a/layers/0/envelope/sustain:"},
      {R"({"sounds": {"a": {"duration": 0.1, "volum": 1, "layers": [{"wave": "sine"}]}}})",
       "s.json: /sounds/a/volum: unknown field"},
      {R"({"sound": {}})", "s.json: /sounds:"},
      {R"({"sounds": )", "s.json: : not valid JSON"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    const SoundBook book = parseSoundBook(c.json, "s.json", errors);
    if (*c.error == 0) {
      EXPECT_TRUE(errors.empty()) << c.json;
      EXPECT_EQ(book.sounds.size(), 1u) << c.json;
    } else {
      ASSERT_FALSE(errors.empty()) << c.json;
      // rfind() from position 0 can match only at the start, so this is a prefix test: file and
      // field are fixed, while the rest of the message may be reworded.
      EXPECT_EQ(errors.front().rfind(c.error, 0), 0u) << errors.front();
      EXPECT_EQ(book.find("a"), nullptr) << c.json;
    }
  }
}

// A few sounds written as WAV files and measured by sox, an independent reader of the format.
TEST(Synth, WavFilesMeasureAsRenderedWithSox) {
  if (std::system("command -v sox > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  const SoundBook book = gameSounds();
  // The process id keeps test runs that overlap in time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("dogwork-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* name : {"bark", "explosion", "victory"}) {
    const SoundRecipe* r = book.find(name);
    ASSERT_NE(r, nullptr);
    const std::vector<float> pcm = renderSound(*r);
    float peak = 0;
    double energy = 0;
    for (float s : pcm) {
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
    }
    const auto wav = dir / (std::string(name) + ".wav");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before sox opens it.
    std::ofstream(wav, std::ios::binary) << encodeWav(pcm, kAudioSampleRate);
    const auto stats = dir / (std::string(name) + ".txt");
    // sox prints its statistics to stderr, hence the `2>`; `-n` means there is no output sound.
    ASSERT_EQ(std::system(("sox '" + wav.string() + "' -n stat 2> '" + stats.string() + "'").c_str()), 0);
    std::ifstream in(stats);
    // Starting at -1, a value no right measurement can have, makes a line missing from sox's
    // report fail the checks below.
    double length = -1, maxAmp = -1, rms = -1;
    for (std::string line; std::getline(in, line);) {
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::string key = line.substr(0, colon);
      const double value = std::atof(line.c_str() + colon + 1);
      if (key.rfind("Length (seconds)", 0) == 0) length = value;
      if (key.rfind("Maximum amplitude", 0) == 0) maxAmp = value;
      // The spaces inside the key are the padding sox prints in its table; with a single space the
      // line wouldn't be found.
      if (key.rfind("RMS     amplitude", 0) == 0) rms = value;
    }
    EXPECT_NEAR(length, r->duration, 1e-3) << name;
    EXPECT_NEAR(maxAmp, peak, 1e-3) << name;
    EXPECT_NEAR(rms, std::sqrt(energy / static_cast<double>(pcm.size())), 1e-3) << name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dw
