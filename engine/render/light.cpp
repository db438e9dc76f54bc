/*
 * Registers each light with its scene's renderers while it is enabled, and finds the main light by
 * scanning the scene's components in order, so that search does not read the registered list.
 */
#include "engine/render/light.h"

#include "engine/render/scene_renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace dw {

Light* Light::main(const Scene& scene) {
  for (Component* c : scene.components()) {
    if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
    if (auto* l = dynamic_cast<Light*>(c)) return l;
  }
  return nullptr;
}

void Light::onEnable() { SceneRenderers::of(scene()).lights.add(this); }
void Light::onDisable() { SceneRenderers::of(scene()).lights.remove(this); }
void Light::onDestroy() { SceneRenderers::of(scene()).lights.remove(this); }

}  // namespace dw
