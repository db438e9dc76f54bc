// The mixer's cost: 16 voices (pitched, panned) and the music, 10 ms of audio per iteration; and the
// synthesiser's cost of rendering every sound of the game once, as a window does at start-up.
#include <benchmark/benchmark.h>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"
#include "engine/platform/files.h"

namespace dw {
namespace {

SoundBook gameSounds() {
  std::vector<std::string> errors;
  return parseSoundBook(files().readAssetText(SoundBank::kRecipesPath).value_or(""), SoundBank::kRecipesPath, errors);
}

void BM_Mix16VoicesPer10ms(benchmark::State& state) {
  std::vector<float> pcm(kAudioSampleRate * 2);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
  Mixer mixer(kAudioSampleRate);
  for (int v = 0; v < 16; ++v) {
    VoiceRequest r;
    r.samples = pcm.data();
    r.length = pcm.size();
    r.gain = 0.1f;
    r.pan = static_cast<float>(v) / 8.0f - 1.0f;
    r.pitch = 0.9f + 0.02f * static_cast<float>(v);
    r.loop = true;
    mixer.play(r);
  }
  mixer.playMusic(pcm.data(), pcm.size(), 0.3f, 0.0f);
  const std::size_t frames = kAudioSampleRate / 100;
  std::vector<float> out(2 * frames);
  for (auto _ : state) {
    mixer.mix(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_Mix16VoicesPer10ms)->Unit(benchmark::kMicrosecond);

void BM_RenderEverySound(benchmark::State& state) {
  const SoundBook book = gameSounds();
  for (auto _ : state) {
    for (const SoundRecipe& r : book.sounds) benchmark::DoNotOptimize(renderSound(r).data());
  }
  state.counters["sounds"] = static_cast<double>(book.sounds.size());
}
BENCHMARK(BM_RenderEverySound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dw
