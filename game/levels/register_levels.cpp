#include "game/levels/register_levels.h"

namespace dw {

// One line per level.
void registerLevelTypes(TypeRegistry& registry) {
  registerK9Level1Types(registry);
}

}  // namespace dw
