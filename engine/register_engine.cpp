#include "engine/register_engine.h"

#include "engine/anim/register_anim.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/ui/register_ui.h"

namespace dw {

// Each subsystem registers its own types; add one line per subsystem.
void registerEngineTypes(TypeRegistry& registry) {
  registerAnimTypes(registry);
  registerUiTypes(registry);
  registry.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("depth", &Camera::depth)
      .field("background", &Camera::background)
      .field("clearColor", &Camera::clearColor);
}

}  // namespace dw
