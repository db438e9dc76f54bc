/*
 * Looks everything up in the current runtime on each call and keeps nothing between frames.
 * pointerHit returns its default-constructed hit when no physics world is found.
 */
#include "game/util/frame.h"

#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace dw {

float frameTime() { return Runtime::current().time().deltaTime; }

Tweens& tweens() { return Tweens::current(); }

const Input& input() { return Runtime::current().get<Input>(); }

RaycastHit pointerHit() {
  RaycastHit hit;
  if (auto* physics = Runtime::current().find<PhysicsWorld>()) physics->raycastFromScreen(input().pointerPosition(), hit);
  return hit;
}

}  // namespace dw
