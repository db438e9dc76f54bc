// One frame of the last three service levels in mid-play, on a headless game runtime (no drawing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/game_runtime.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "game/levels/service/level4/level_ten_ui.h"
#include "game/levels/service/level5/level_eleven_ui.h"
#include "game/levels/service/level6/level_twelve_ui.h"
#include "game/register_game.h"

namespace dw {
namespace {

// Times one fixed 1/60 s step of a service level that is already being played. levelFrame starts a
// game at the given level, steps it past its opening, starts play through the level's own UI
// class, and runs on before the timed loop. The benchmarks below differ only in that UI class and
// the level number, and the two must match, because the UI is looked up by type in the running
// scene.
template <typename UI>
void levelFrame(benchmark::State& state, int level) {
  log::setQuiet(true);
  const auto dataDir = std::filesystem::temp_directory_path() / ("dogwork-bench-service-" + std::to_string(level));
  std::filesystem::remove_all(dataDir);
  GameOptions options;
  options.dataDir = dataDir;
  options.seed = 7;
  options.level = level;
  options.registerGameTypes = &registerGameTypes;
  auto game = makeGameRuntime(options);
  std::vector<std::string> errors;
  if (!game->startMain(errors)) {
    state.SkipWithError("the main template did not start");
    return;
  }
  Runtime& rt = game->runtime();
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 10; ++i) rt.stepOnce(kFrame);
  // Play has started: the needle swings, the hint hands slide, the circle waits to be pulled.
  if (UI* ui = rt.scene().findObjectOfType<UI>()) ui->TapToStartClick();
  // 180 steps of 1/60 s are 3 s of play, kept out of the timing.
  for (int i = 0; i < 180; ++i) rt.stepOnce(kFrame);
  for (auto _ : state) rt.stepOnce(kFrame);
  // The game is destroyed before its data folder is removed, so it never outlives the files it was
  // given.
  game.reset();
  std::filesystem::remove_all(dataDir);
}

void BM_ServiceLevel4Frame(benchmark::State& state) { levelFrame<LevelTenUI>(state, 10); }
void BM_ServiceLevel5Frame(benchmark::State& state) { levelFrame<LevelElevenUI>(state, 11); }
void BM_ServiceLevel6Frame(benchmark::State& state) { levelFrame<LevelTwelveUI>(state, 12); }
BENCHMARK(BM_ServiceLevel4Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel5Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceLevel6Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
