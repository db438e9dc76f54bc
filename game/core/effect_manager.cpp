/*
 * Instantiates a one-shot effect at a point and schedules its removal, so callers have nothing to
 * clean up.
 */
#include "game/core/effect_manager.h"

#include "engine/core/log.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"

namespace dw {

void EffectManager::ShowBlastEffect(Vec3 pos) { spawn(blastEffect, pos, 1.0f); }

void EffectManager::ShowDeathEffect(Vec3 pos) { spawn(deathEffect, pos, 1.3f); }

void EffectManager::spawn(const TemplateRef& effect, Vec3 pos, float lifetime) {
  if (!effect.asset) {
    log::warn("effect template {} is not loaded", effect.path);
    return;
  }
  // The effect takes this manager's own rotation, whatever the caller's orientation.
  GameObject* fx = instantiate(*effect.asset, scene(), pos, transform().rotation());
  if (fx) scene().destroy(fx, lifetime);
}

}  // namespace dw
