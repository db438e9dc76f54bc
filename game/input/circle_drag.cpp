#include "game/input/circle_drag.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void CircleDrag::BeginDragCircleImage() {
  GameObject* character = player.get();
  if (!character) return;
  Animator* animator = character->getComponent<Animator>();
  if (!animator) animator = character->getComponentInChildren<Animator>();
  if (animator) animator->setBool("Stretch", true);
}

void CircleDrag::DragCircleImage() {
  const Vec2 pointer = Runtime::current().get<Input>().pointerPosition();
  const Vec3 current = transform().position();
  // Level with the circle still counts as pulling.
  if (pointer.y >= current.y) {
    transform().setPosition(Vec3(current.x, pointer.y, 0.0f));
    isDrag = true;
  } else {
    isDrag = false;
  }
}

void CircleDrag::EndDragCircleImage() { isDrag = false; }

}  // namespace dw
