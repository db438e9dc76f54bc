#pragma once
// A headless game for the benchmarks: the real templates started in a fresh data folder under the
// temporary folder, with a fixed seed and live input (nothing pressed unless a benchmark queues it);
// the folder goes with it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/game_runtime.h"
#include "engine/app/live_input.h"
#include "engine/core/log.h"
#include "game/register_game.h"

namespace dw {

struct BenchGame {
  /// Starts the main scene with `options` (level or scene chosen by the caller) in data folder `folder`.
  BenchGame(const std::string& folder, GameOptions options) : data(std::filesystem::temp_directory_path() / folder) {
    log::setQuiet(true);
    std::filesystem::remove_all(data);
    options.dataDir = data;
    options.seed = 7;
    options.registerGameTypes = &registerGameTypes;
    options.start = gameStartRule();
    game = makeGameRuntime(options);
    game->input().setBackend(&hands);
    std::vector<std::string> errors;
    started = game->startMain(errors);
  }
  ~BenchGame() {
    game.reset();
    std::filesystem::remove_all(data);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  std::filesystem::path data;
  /// The input the game reads (declared before the game, so it outlives it).
  LiveInput hands;
  std::unique_ptr<GameRuntime> game;
  /// The main scene started (benchmarks skip with an error otherwise).
  bool started = false;
};

}  // namespace dw
