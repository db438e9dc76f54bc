/*
 * Drags an object across a fixed horizontal plane and runs a character's stretch animation from
 * the same pointer. The press stores the object's distance from the grab point in offset, and each
 * drag step adds it back to a new grab point, so the object does not jump to the finger. The
 * animation is handled apart from this in update, for a press anywhere on the screen.
 */
#include "game/input/on_game_object_drag.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"

namespace dw {
namespace {

// Below this |forward.y| the view counts as horizontal: the plane y = 1 is out of reach along it.
constexpr float kHorizontalView = 1e-4f;

Animator* animatorOf(GameObject* object) {
  if (!object) return nullptr;
  if (Animator* a = object->getComponent<Animator>()) return a;
  return object->getComponentInChildren<Animator>();
}

}  // namespace

Vec3 OnGameObjectDrag::GetPoint() const {
  const Camera* camera = Camera::main();
  const Vec3 position = transform().position();
  if (!camera) return position - offset;
  const Transform& eye = camera->transform();
  const Vec3 f = eye.forward();
  // Guard: a level view would divide by zero; answering the current grab point keeps the object still.
  if (std::fabs(f.y) < kHorizontalView) return position - offset;
  const Vec2 pointer = Runtime::current().get<Input>().pointerPosition();
  const float d = glm::distance(eye.position(), position);
  const Vec3 w = camera->screenToWorld(Vec3(pointer.x, pointer.y, d));
  // Slides w along f until its height is 1: with w.y = 5 and f.y = -0.5 the factor is (1 - 5) /
  // -0.5 = 8, and 5 + 8 * -0.5 = 1.
  return w + f * ((kPlaneHeight - w.y) / f.y);
}

void OnGameObjectDrag::onPointerDownObject() { offset = transform().position() - GetPoint(); }

void OnGameObjectDrag::onPointerDragObject() {
  const Vec3 position = GetPoint() + offset;
  transform().setPosition(position);
  const Camera* camera = Camera::main();
  if (Image* marker = circle.get(); marker && camera) {
    marker->transform().setPosition(camera->worldToScreen(position));
  }
}

void OnGameObjectDrag::update() {
  const Input& input = Runtime::current().get<Input>();
  Animator* animator = animatorOf(player.get());
  if (!animator) return;
  if (input.pointerHeld()) {
    if (input.pointerPressed()) animator->setBool("Stretch", true);
    animator->speed = 1.0f;
  }
  // Speed 0 freezes the pose where it is; the next hold sets speed 1 and it plays on.
  if (input.pointerReleased()) animator->speed = 0.0f;
}

}  // namespace dw
