#include "engine/register_engine.h"

#include "engine/core/reflect.h"

namespace dw {

// Each subsystem registers its own types; add one line per subsystem.
void registerEngineTypes(TypeRegistry& registry) {
  (void)registry;
}

}  // namespace dw
