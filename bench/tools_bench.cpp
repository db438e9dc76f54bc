// What the designer's tools cost a frame of a real level, headless: none of them, the window's
// inspector and statistics installed but closed (as every window has them), the assets watch on,
// and each overlay open.
#include <benchmark/benchmark.h>

#include "bench/bench_game.h"
#include "engine/input/input.h"
#include "engine/tools/dev_tools.h"

namespace dw {
namespace {

enum Tools : int { kNone, kClosed, kWatching, kInspectorOpen, kStatsShown };

void BM_LevelFrameWithTools(benchmark::State& state) {
  const int tools = static_cast<int>(state.range(0));
  GameOptions options;
  options.level = 1;
  options.screenWidth = 450;
  options.screenHeight = 800;
  options.watchAssets = tools == kWatching;
  BenchGame bench("dogwork-bench-tools", options);
  if (!bench.started) {
    state.SkipWithError("the main scene did not start");
    return;
  }
  Runtime& rt = bench.game->runtime();
  if (tools != kNone) {
    DevTools& dev = DevTools::install(rt, bench.hands);
    dev.setInspectorOpen(tools == kInspectorOpen);
    dev.setStatsShown(tools == kStatsShown);
    if (tools == kInspectorOpen) dev.inspector().select(rt.scene().find("Male_Drugs0607 (1)"));
  }
  for (int i = 0; i < 60; ++i) rt.stepOnce(1.0f / 60.0f);  // past the level's start
  for (auto _ : state) rt.stepOnce(1.0f / 60.0f);
}
BENCHMARK(BM_LevelFrameWithTools)
    ->ArgName("tools")
    ->Arg(kNone)
    ->Arg(kClosed)
    ->Arg(kWatching)
    ->Arg(kInspectorOpen)
    ->Arg(kStatsShown)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
