#pragma once
// The game as the program runs it, inside the test process: the real assets and game types, a seeded
// run on a 450x800 phone screen, its data in the given folder. Tests change what they need.
#include <filesystem>

#include "engine/app/game_runtime.h"
#include "game/register_game.h"

namespace dw::testing {

inline GameOptions phoneGameOptions(const std::filesystem::path& dataDir) {
  GameOptions o;
  o.assetsDir = std::filesystem::path(DOGWORK_SOURCE_DIR) / "assets";
  o.dataDir = dataDir;
  o.seed = 1;
  o.screenWidth = 450;
  o.screenHeight = 800;
  o.registerGameTypes = &registerGameTypes;
  o.start = gameStartRule();
  return o;
}

}  // namespace dw::testing
