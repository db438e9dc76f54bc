#pragma once
// The Animation subsystem (Phase::Animation): advances every enabled Animator on an active object by
// the frame time, in creation order, so runs are reproducible.
#include "engine/scene/runtime.h"

namespace dw {

class AnimationSystem : public Subsystem {
 public:
  /// Advances the animators of the runtime's scene by its frame time.
  void run(Runtime& runtime) override;
  /// Advances the animators of `scene` by `deltaTime` seconds.
  static void advanceAll(Scene& scene, float deltaTime);
};

}  // namespace dw
