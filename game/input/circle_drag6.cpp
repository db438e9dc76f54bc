/*
 * Puts the UI circle at the pointer on both axes at each drag event and keeps isDrag true until
 * end-drag.
 */
#include "game/input/circle_drag6.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void CircleDrag6::DragCircle() {
  isDrag = true;
  const Vec2 pointer = Runtime::current().get<Input>().pointerPosition();
  transform().setPosition(Vec3(pointer.x, pointer.y, 0.0f));
}

void CircleDrag6::EndDragCircle() { isDrag = false; }

}  // namespace dw
