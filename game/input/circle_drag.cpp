#include "game/input/circle_drag.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_layout.h"

namespace dw {

void CircleDrag::BeginDragCircleImage() {
  // Measured at the press: a circle grabbed below its centre must not wait for the finger to pass it.
  grabOffset_ = 0.0f;
  if (const EventSystem* events = Runtime::current().find<EventSystem>()) {
    for (const GameObject* o = events->pointer().pressed.get(); o; o = o->parent()) {
      if (o != &gameObject()) continue;
      grabOffset_ = events->pointer().pressPosition.y - transform().position().y;
      break;
    }
  }
  GameObject* character = player.get();
  if (!character) return;
  Animator* animator = character->getComponent<Animator>();
  if (!animator) animator = character->getComponentInChildren<Animator>();
  if (animator) animator->setBool("Stretch", true);
}

void CircleDrag::DragCircleImage() {
  const Vec2 pointer = Runtime::current().get<Input>().pointerPosition();
  const Vec3 current = transform().position();
  const float wanted = pointer.y - grabOffset_;
  // A flick past the top edge must not pin the circle there: it stops where it is still whole on
  // screen, and a finger held above that point keeps pulling.
  float top = screen::height();
  if (const auto rect = ui::screenRectOf(gameObject())) top -= (rect->max.y - rect->min.y) * 0.5f;
  // Level with the circle still counts as pulling.
  if (wanted >= current.y) {
    transform().setPosition(Vec3(current.x, std::min(wanted, std::max(top, current.y)), 0.0f));
    isDrag = true;
  } else {
    isDrag = false;
  }
}

void CircleDrag::EndDragCircleImage() { isDrag = false; }

}  // namespace dw
