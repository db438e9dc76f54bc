/*
 * Reaches the draw lists through the scene they are attached to.
 */
#include "engine/render/scene_renderers.h"

#include "engine/scene/scene.h"

namespace dw {

SceneRenderers& SceneRenderers::of(Scene& scene) { return scene.attachment<SceneRenderers>(); }

}  // namespace dw
