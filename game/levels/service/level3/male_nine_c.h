#pragma once
// MaleNineC: the blind man at the zebra crossing. A car kills him ("Barrier" cars drive -z,
// "obstacle" cars +z); touching "Victory" on the far kerb wins.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class ParticleSystem;

class MaleNineC : public Component {
 public:
  /// A hit stops the cars of its kind this long after it.
  static constexpr float kKillTweensDelay = 0.35f;
  /// How far and how fast a hit throws him along the car's way.
  static constexpr float kThrowByBarrier = -1.0f;
  static constexpr float kThrowByObstacle = 3.0f;
  static constexpr float kThrowSeconds = 0.7f;
  static constexpr float kBurstDistance = 4.0f;

  /// His animation controller (bool "Death"), taken at start.
  Ref<Animator> animator;
  bool isGameLose = false;
  /// Played when he is hit.
  Ref<ParticleSystem> smokeParticle;
  Action<> GameLoseAction;
  Action<> GameVictoryAction;

  void start() override;
  void onCollisionEnter(const Collision& collision) override;

  // Steps run by name.
  void KillFirstCarTweens();
  void KillSecondCarTweens();

 private:
  void hitBy(const char* killStep, float throwZ);
};

}  // namespace dw
