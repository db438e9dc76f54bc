#include "game/register_game.h"

#include "engine/core/reflect.h"
#include "game/core/register_core.h"

namespace dw {

void registerGameTypes(TypeRegistry& registry) {
  registerCoreTypes(registry);
}

}  // namespace dw
