/*
 * Turns joystick offsets into a smoothed world-space movement vector and moves the character by
 * it. Each report rotates the offset by the camera's yaw, eases _moveDir towards it, and sets the
 * blend value and the facing; fixedUpdate then applies _moveDir at the physics rate. Zero reports
 * from a released joystick make the vector fade out rather than stop at once.
 */
#include "game/input/player_move_behaviour.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/input/joy_stick_panel.h"

namespace dw {

void PlayerMoveBehaviour::awake() {
  _animator.reset(getComponent<Animator>());
  // The joystick holds a weak handler: once this mover is destroyed it is never called.
  if (JoyStickPanel* joystick = JoyStickPanel::GetJoyStickPanel(true, nullptr)) {
    joystick->OnJoyStickInput(this, &PlayerMoveBehaviour::OnJoyStickInput);
  }
  _animSpeedHash = Animator::idOf("Blend");
}

void PlayerMoveBehaviour::OnJoyStickInput(Vec2 inputDir) {
  const float dt = Runtime::current().time().deltaTime;
  const Camera* camera = Camera::main();
  const float yaw = camera ? camera->transform().localEulerAngles().y : 0.0f;
  const Vec3 target = math::angleAxis(yaw, math::kUp) * Vec3(inputDir.x, 0.0f, inputDir.y);
  _moveDir = math::lerp(_moveDir, target, dt * 10.0f);
  const float length = glm::length(_moveDir);
  _animSpeed = length / 40.0f;
  if (Animator* animator = _animator.get()) animator->setFloat(_animSpeedHash, _animSpeed);
  if (length > 0.01f) {
    transform().setRotation(math::nlerp(transform().rotation(), math::lookRotation(_moveDir), dt * 10.0f));
  }
  // The cap comes after the blend value is taken, so Blend may pass 95 / 40 = 2.375. At the cap
  // the character covers 95 * 0.02 = 1.9 units a second.
  if (length > kMaxMove) _moveDir = _moveDir / length * kMaxMove;
}

void PlayerMoveBehaviour::fixedUpdate() {
  // 0.05 * 40 = 2: a vector no longer than 2 counts as standing still.
  if (_animSpeed <= 0.05f) return;
  const float step = Runtime::current().time().fixedDeltaTime;
  const Vec3 displacement = _moveDir * step * MoveSpeed;
  // A character with a controller walks round what it meets instead of through it.
  CharacterController* controller = getComponent<CharacterController>();
  if (controller && controller->enabled()) {
    controller->move(displacement);
  } else {
    transform().translate(displacement, Space::World);
  }
}

}  // namespace dw
