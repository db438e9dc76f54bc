/*
 * Carries the object under the pointer on x and z while its height is pinned to kHeight and its
 * tilt eases away.
 */
#include "game/input/object_drag.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void ObjectDrag::onPointerDragObject() {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const Vec2 pointer = Runtime::current().get<Input>().pointerPosition();
  // The object's current camera depth tells screenToWorld how far from the camera to place the
  // pointer.
  const float depth = camera->worldToScreen(transform().position()).z;
  const Vec3 p = camera->screenToWorld(Vec3(pointer.x, pointer.y, depth));
  transform().setRotation(math::nlerp(transform().rotation(), math::identity(), kRightingFactor));
  transform().setPosition(Vec3(p.x, kHeight, p.z));
}

}  // namespace dw
