#pragma once
// DogFollow: while the player holds a finger on the ground, the dog turns towards that point and walks
// there at 3 units/s (its run animation after 1 s), with a marker at the target. F barks, G stops.
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;

class DogFollow : public Component {
 public:
  /// This frame's pointer-ray result.
  RaycastHit hit;
  /// The target marker.
  Ref<GameObject> sphere;
  /// The dog's own animator (bools "Walk", "Run", "Bark"), taken when the component starts.
  Ref<Animator> animator;
  /// Seconds walked since the press; the run starts after 1 s.
  float walkTime = 0;
  bool isWalk = false;

  void start() override;
  void update() override;

  /// Closer than this to the target, the dog stops.
  static constexpr float kStopDistance = 0.15f;
  /// Walking speed in units per second.
  static constexpr float kSpeed = 3.0f;

 private:
  void followPointer(float dt);

  // The current press steered the dog (it began off the UI), so its release stops the dog's walk.
  bool steering_ = false;
};

}  // namespace dw
