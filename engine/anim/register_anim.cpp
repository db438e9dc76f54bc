/*
 * Describes the two animation components to the type registry, tying a text name to each
 * registered member.
 */
#include "engine/anim/register_anim.h"

#include "engine/anim/animator.h"
#include "engine/anim/blend_shapes.h"
#include "engine/scene/reflect.h"

namespace dw {

void registerAnimTypes(TypeRegistry& registry) {
  // Renaming a member leaves its quoted name, and whatever looks it up, unchanged.
  registry.add<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("applyRootMotion", &Animator::applyRootMotion)
      .field("state", &Animator::state)
      .field("parameters", &Animator::parameters);
  registry.add<BlendShapes>("BlendShapes").field("weights", &BlendShapes::weights);
}

}  // namespace dw
