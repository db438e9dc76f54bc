#include "game/levels/k9/prototype/click_controller.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void ClickController::update() {
  const Input& input = Runtime::current().get<Input>();
  hit = RaycastHit{};
  if (auto* physics = Runtime::current().find<PhysicsWorld>()) physics->raycastFromScreen(input.pointerPosition(), hit);
  if (input.pointerPressed() && hit) log::info("{}", hit.gameObject().name());
}

}  // namespace dw
