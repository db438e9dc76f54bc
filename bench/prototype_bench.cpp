// One frame of the prototype police-dog level 60 s into the victory, when the man and the officer are
// led away by a fresh 10-s position tween each every frame (about 1,200 live tweens), on a headless game
// runtime (no drawing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/game_runtime.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "game/levels/k9/prototype/level1.h"
#include "game/levels/k9/prototype/level_one_ui.h"
#include "game/register_game.h"

namespace dw {
namespace {

void BM_PrototypeVictoryFrame(benchmark::State& state) {
  log::setQuiet(true);
  const auto dataDir = std::filesystem::temp_directory_path() / "dogwork-bench-prototype";
  std::filesystem::remove_all(dataDir);
  GameOptions options;
  options.dataDir = dataDir;
  options.seed = 7;
  options.scene = "Level/Prototype";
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
  game.reset();
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_PrototypeVictoryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
