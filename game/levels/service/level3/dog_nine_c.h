#pragma once
// DogNineC: the guide dog at the zebra crossing; a car kills it like the man.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class ParticleSystem;

class DogNineC : public Component {
 public:
  /// A hit stops the cars of its kind this long after it.
  static constexpr float kKillTweensDelay = 0.35f;
  /// How far and how fast a hit throws the dog along the car's way.
  static constexpr float kThrowByBarrier = -1.0f;
  static constexpr float kThrowByObstacle = 1.0f;
  static constexpr float kThrowSeconds = 0.7f;

  /// The dog's animation controller (bools "Death", "Run", "Bark"), taken at start.
  Ref<Animator> animator;
  bool isGameLose = false;
  /// Played when the dog is hit.
  Ref<ParticleSystem> smokeParticle;
  Action<> GameLoseAction;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;

  // Steps run by name.
  void KillFirstCarTweens();
  void KillSecondCarTweens();

 private:
  void hitBy(const char* killStep, float throwZ);
};

}  // namespace dw
