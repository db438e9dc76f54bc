#include "game/register_game.h"

#include "engine/core/reflect.h"

namespace dw {

void registerGameTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace dw
