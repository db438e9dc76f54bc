#pragma once
// EffectManager: spawns the two one-shot effects (the victory blast and the death puff).
#include "engine/scene/reflect.h"
#include "game/core/base_manager.h"

namespace dw {

class EffectManager : public BaseManager<EffectManager> {
 public:
  TemplateRef blastEffect;
  TemplateRef deathEffect;

  /// Spawns the blast at world position `pos`; it is removed 1 s later.
  void ShowBlastEffect(Vec3 pos);
  /// Spawns the death effect at world position `pos`; it is removed 1.3 s later.
  void ShowDeathEffect(Vec3 pos);

 private:
  void spawn(const TemplateRef& effect, Vec3 pos, float lifetime);
};

}  // namespace dw
