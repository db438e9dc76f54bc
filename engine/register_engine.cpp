#include "engine/register_engine.h"

#include "engine/anim/register_anim.h"
#include "engine/scene/reflect.h"
#include "engine/physics/register_physics.h"
#include "engine/physics2d/register_physics2d.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"

namespace dw {

// Each subsystem registers its own types; add one line per subsystem.
void registerEngineTypes(TypeRegistry& registry) {
  registerPhysicsTypes(registry);
  registerPhysics2DTypes(registry);
  registerAnimTypes(registry);
  registerUiTypes(registry);
  registerRenderTypes(registry);
}

}  // namespace dw
