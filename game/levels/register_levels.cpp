/*
 * Passes one registry through the registration functions of the six K9 levels, the K9 prototype
 * and the six service levels. A new level needs its call here and its declaration in the header.
 */
#include "game/levels/register_levels.h"

namespace dw {

// One line per level.
void registerLevelTypes(TypeRegistry& registry) {
  registerK9Level1Types(registry);
  registerK9Level2Types(registry);
  registerK9Level3Types(registry);
  registerK9Level4Types(registry);
  registerK9Level5Types(registry);
  registerK9Level6Types(registry);
  registerK9PrototypeTypes(registry);
  registerServiceLevel1Types(registry);
  registerServiceLevel2Types(registry);
  registerServiceLevel3Types(registry);
  registerServiceLevel4Types(registry);
  registerServiceLevel5Types(registry);
  registerServiceLevel6Types(registry);
}

}  // namespace dw
