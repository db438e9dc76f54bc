// One frame of the prototype police-dog level 60 s into the victory, when the man and the officer are
// led away by a fresh 10-s position tween each every frame (about 1,200 live tweens), on a headless game
// runtime (no drawing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "game/levels/k9/prototype/level1.h"
#include "game/levels/k9/prototype/level_one_ui.h"

namespace dw {
namespace {

void BM_PrototypeVictoryFrame(benchmark::State& state) {
  GameOptions options;
  options.scene = "Level/Prototype";
  BenchGame bench("dogwork-bench-prototype", options);
  if (!bench.started) return state.SkipWithError("the main template did not start");
  Runtime& rt = bench.game->runtime();
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 10; ++i) rt.stepOnce(kFrame);
  Level1* level = rt.scene().findObjectOfType<Level1>();
  LevelOneUI* ui = rt.scene().findObjectOfType<LevelOneUI>();
  if (!level || !ui) {
    state.SkipWithError("the prototype level did not load");
    return;
  }
  // The man is selected and barked at: 2 s of judgement, 1.5 s until the walk-off, then 60 s of it.
  level->isMale = true;
  ui->BarkMethod();
  for (int i = 0; i < 60 * (2 + 2 + 60); ++i) rt.stepOnce(kFrame);
  for (auto _ : state) rt.stepOnce(kFrame);
  state.counters["tweens"] = static_cast<double>(Tweens::current().activeCount());
}
BENCHMARK(BM_PrototypeVictoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
