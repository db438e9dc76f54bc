#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"

namespace dw {

void AnimationSystem::run(Runtime& runtime) { advanceAll(runtime.scene(), runtime.time().deltaTime); }

void AnimationSystem::advanceAll(Scene& scene, float deltaTime) {
  // By index, and only the components that existed when the pass began: events may add components.
  const auto& components = scene.components();
  const std::size_t count = components.size();
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    Component* c = components[i];
    if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
    if (auto* animator = dynamic_cast<Animator*>(c)) animator->advance(deltaTime);
  }
}

}  // namespace dw
