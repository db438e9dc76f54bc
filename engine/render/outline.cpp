/*
 * Keeps the scene's outline list in step with this component: enabling adds it, disabling or
 * destroying removes it.
 */
#include "engine/render/outline.h"

#include "engine/render/scene_renderers.h"

namespace dw {

void Outline::onEnable() { SceneRenderers::of(scene()).outlines.add(this); }
void Outline::onDisable() { SceneRenderers::of(scene()).outlines.remove(this); }
void Outline::onDestroy() { SceneRenderers::of(scene()).outlines.remove(this); }

}  // namespace dw
