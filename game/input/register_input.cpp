/*
 * Enters the input components in the type registry under string names, together with the fields
 * and methods that can be reached by name. The strings are separate from the C++ identifiers, so
 * renaming a member leaves its registered name as it was.
 */
#include "game/input/register_input.h"

#include "engine/scene/reflect.h"
#include "game/input/circle_drag.h"
#include "game/input/circle_drag6.h"
#include "game/input/joy_stick_panel.h"
#include "game/input/object_drag.h"
#include "game/input/on_game_object_drag.h"
#include "game/input/player_move_behaviour.h"
#include "game/input/slide_controller.h"
#include "game/input/slide_type.h"

namespace dw {

void registerInputTypes(TypeRegistry& registry) {
  // slideTypeNames has to list the names in enum order, since a SlideType is a number underneath
  // and Up_Down, for one, is 4.
  registry.add<SlideController>("SlideController").enumField("slideType", &SlideController::slideType, slideTypeNames());
  registry.add<JoyStickPanel>("JoyStickPanel");
  registry.add<PlayerMoveBehaviour>("PlayerMoveBehaviour");
  registry.add<ObjectDrag>("ObjectDrag");
  registry.add<OnGameObjectDrag>("OnGameObjectDrag")
      .field("circle", &OnGameObjectDrag::circle)
      .field("offset", &OnGameObjectDrag::offset)
      .field("player", &OnGameObjectDrag::player)
      .field("handInArea", &OnGameObjectDrag::handInArea);
  // These handlers are registered as methods so that the circle image's drag events can be bound
  // to them.
  registry.add<CircleDrag>("CircleDrag")
      .field("isDrag", &CircleDrag::isDrag)
      .field("player", &CircleDrag::player)
      .method("BeginDragCircleImage", &CircleDrag::BeginDragCircleImage)
      .method("DragCircleImage", &CircleDrag::DragCircleImage)
      .method("EndDragCircleImage", &CircleDrag::EndDragCircleImage);
  registry.add<CircleDrag6>("CircleDrag6")
      .field("isDrag", &CircleDrag6::isDrag)
      .method("DragCircle", &CircleDrag6::DragCircle)
      .method("EndDragCircle", &CircleDrag6::EndDragCircle);
}

}  // namespace dw
