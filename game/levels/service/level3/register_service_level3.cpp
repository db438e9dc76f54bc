#include "engine/core/reflect.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerServiceLevel3Types(TypeRegistry& registry) { (void)registry; }

}  // namespace dw
