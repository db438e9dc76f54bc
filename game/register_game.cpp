#include "game/register_game.h"

#include "engine/core/reflect.h"
#include "game/core/register_core.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerGameTypes(TypeRegistry& registry) {
  registerCoreTypes(registry);
  registerLevelTypes(registry);
}

}  // namespace dw
