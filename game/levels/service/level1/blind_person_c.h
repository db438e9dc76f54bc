#pragma once
// BlindPersonC: the blind man walks after a target point whenever it is more than 1.2 units away,
// turning towards it as he goes. Touching an obstacle trips him; touching "Victory" reports a win.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class CameraController;
class CharacterController;
class ParticleSystem;

class BlindPersonC : public Component {
 public:
  /// He walks while his target is strictly farther than this.
  static constexpr float kFollowDistance = 1.2f;
  /// The turn towards the target blends by this factor times the frame time.
  static constexpr float kTurnRate = 5.0f;
  /// The damped "Speed" update steps by this factor times the frame time.
  static constexpr float kDampStepScale = 40.0f;
  /// Half the range of his random walking pace around 1.
  static constexpr float kPaceSpread = 0.4f;

  /// His animation controller (float "Speed", bool "Trip"), taken from his object at start.
  Ref<Animator> animator;
  /// His capsule that moves with collision, taken from his object at start.
  Ref<CharacterController> controller;
  /// Fired when he trips over an obstacle.
  Action<> loseAction;
  /// Fired when he touches the object named "Victory".
  Action<> victoryAction;
  Ref<CameraController> cameraController;
  /// What he walks towards.
  Ref<GameObject> targetObj;
  /// Damping time of "Speed".
  float speedDampTime = 25;
  /// Once set he no longer walks.
  bool isVictory = false;
  /// Played when he trips.
  Ref<ParticleSystem> smokeParticle;

  void start() override;
  void update() override;
  void onAnimatorMove() override;
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace dw
