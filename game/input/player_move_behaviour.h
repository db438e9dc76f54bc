#pragma once
// PlayerMoveBehaviour: moves a character with its own on-screen joystick, relative to the camera.
#include <cstdint>

#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {


/// Creates a visible joystick when created, smooths its offset into a camera-relative movement
/// vector, turns the character along it, drives the float "Blend" and moves in every physics step
/// (through the character's CharacterController when it has an enabled one, so it stops at colliders).
class PlayerMoveBehaviour : public Component {
 public:
  /// World units per second per unit of movement vector.
  static constexpr float MoveSpeed = 0.02f;
  /// Longest movement vector after an update (canvas units of offset).
  static constexpr float kMaxMove = 95.0f;

  /// The joystick's per-frame report.
  void OnJoyStickInput(Vec2 inputDir);
  /// The smoothed movement vector (world space) and the last "Blend" value.
  Vec3 moveDirection() const { return _moveDir; }
  float animSpeed() const { return _animSpeed; }

  void awake() override;
  void fixedUpdate() override;

 private:
  Vec3 _moveDir{0};
  Ref<Animator> _animator;
  std::int32_t _animSpeedHash = 0;
  float _animSpeed = 0;
};

}  // namespace dw
