#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"

namespace dw {

void AnimationSystem::run(Runtime& runtime) { advanceAll(runtime.scene(), runtime.time().deltaTime); }

void AnimationSystem::advanceAll(Scene& scene, float deltaTime) {
  // By index, and only the components that existed when the pass began: events may add components.
  const auto& animators = scene.componentsOfType<Animator>();
  const std::size_t count = animators.size();
  for (std::size_t i = 0; i < count && i < animators.size(); ++i) {
    Animator* animator = animators[i];
    if (!animator->isAlive() || !animator->isActiveAndEnabled()) continue;
    animator->advance(deltaTime);
  }
}

}  // namespace dw
