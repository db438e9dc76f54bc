#pragma once
// CrossingWalker: one of the pair on the zebra crossing, whom a car can hit. A "Barrier" car (driving
// -z) or an "obstacle" car (+z) kills the walker: it reports the loss, stops taking contacts, stops the
// cars of that kind 0.35 s later and is thrown along the car's way.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class ParticleSystem;

class CrossingWalker : public Component {
 public:
  /// A hit stops the cars of its kind this long after it.
  static constexpr float kKillTweensDelay = 0.35f;
  /// How far a "Barrier" car throws the walker, and in how long.
  static constexpr float kThrowByBarrier = -1.0f;
  static constexpr float kThrowSeconds = 0.7f;

  /// The walker's animation controller (bool "Death"), taken at start.
  Ref<Animator> animator;
  bool isGameLose = false;
  /// Played when the walker is hit.
  Ref<ParticleSystem> smokeParticle;
  Action<> GameLoseAction;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;

  // Steps run by name.
  void KillFirstCarTweens();
  void KillSecondCarTweens();

 protected:
  /// `throwByObstacle`: how far an "obstacle" car throws the walker; `smokeFirst`: the smoke plays
  /// before the fall rather than after it.
  CrossingWalker(float throwByObstacle, bool smokeFirst) : throwByObstacle_(throwByObstacle), smokeFirst_(smokeFirst) {}

 private:
  void hitBy(const char* killStep, float throwZ);
  void playSmoke();

  float throwByObstacle_;
  bool smokeFirst_;
};

}  // namespace dw
