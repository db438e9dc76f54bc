// One simulated frame of every level in play, on a headless game runtime (no drawing). Each benchmark reports the mean and, as a counter, the 99th
// percentile of the frames' CPU time on this thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"

namespace dw {
namespace {

// This thread's CPU time in microseconds: steady on a machine busy with other work.
double threadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void levelFrame(benchmark::State& state, int level, float playSeconds) {
  GameOptions options;
  options.level = level;
  BenchGame bench("dogwork-bench-level-" + std::to_string(level), options);
  if (!bench.started) return state.SkipWithError("the main template did not start");
  Runtime& rt = bench.game->runtime();
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 10; ++i) rt.stepOnce(kFrame);
  // The start button, as a player's first tap would press it.
  for (const char* name : {"tapToStartBtn", "stapToStartBtn"}) {
    if (GameObject* o = rt.scene().find(name)) {
      if (auto* b = o->getComponent<Button>()) b->click();
    }
  }
  for (int i = 0; i < int(playSeconds * 60); ++i) rt.stepOnce(kFrame);
  std::vector<double> frames;
  frames.reserve(1 << 16);
  for (auto _ : state) {
    const double begin = threadMicros();
    rt.stepOnce(kFrame);
    frames.push_back(threadMicros() - begin);
  }
  if (!frames.empty()) {
    std::sort(frames.begin(), frames.end());
    state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  }
}

// How long each level plays before the frames are measured: into its busiest phase.
void BM_K9Level1Frame(benchmark::State& s) { levelFrame(s, 1, 2.0f); }
void BM_K9Level2Frame(benchmark::State& s) { levelFrame(s, 2, 3.0f); }   // running, barriers, props
void BM_K9Level3Frame(benchmark::State& s) { levelFrame(s, 3, 1.0f); }
void BM_K9Level4Frame(benchmark::State& s) { levelFrame(s, 4, 1.0f); }
void BM_K9Level5Frame(benchmark::State& s) { levelFrame(s, 5, 2.0f); }   // sweep, fan tint, joystick
void BM_K9Level6Frame(benchmark::State& s) { levelFrame(s, 6, 1.0f); }   // the swinging gauge
void BM_ServiceLevel1Frame(benchmark::State& s) { levelFrame(s, 7, 2.0f); }
void BM_ServiceLevel2Frame(benchmark::State& s) { levelFrame(s, 8, 2.0f); }
void BM_ServiceLevel3Frame(benchmark::State& s) { levelFrame(s, 9, 6.0f); }  // every car driving, live tweens
// The needle swings, the hint hands slide, the circle waits to be pulled.
void BM_ServiceLevel4Frame(benchmark::State& s) { levelFrame(s, 10, 3.0f); }
void BM_ServiceLevel5Frame(benchmark::State& s) { levelFrame(s, 11, 3.0f); }
void BM_ServiceLevel6Frame(benchmark::State& s) { levelFrame(s, 12, 3.0f); }
BENCHMARK(BM_K9Level1Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_K9Level2Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_K9Level3Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_K9Level4Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_K9Level5Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_K9Level6Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel1Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel2Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel3Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel4Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel5Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel6Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
