#pragma once
// What the game hands the engine: its components for the type registry, and its start rule.
#include "engine/app/game_runtime.h"

namespace dw {
class TypeRegistry;
/// Called once at start-up, after the engine's own types.
void registerGameTypes(TypeRegistry& registry);
/// The stored level lives under "LevelNum"; templates under "Level/" are levels.
StartRule gameStartRule();
}  // namespace dw
