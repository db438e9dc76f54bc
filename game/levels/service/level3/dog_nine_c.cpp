/*
 * Handles a car hitting the guide dog: smoke, death pose and loss report come at once, while the
 * throw and the kill of the cars' tweens play out over time. The car's tag selects both the throw
 * direction and the tween id to kill.
 */
#include "game/levels/service/level3/dog_nine_c.h"

#include "engine/anim/animator.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/levels/service/level3/car_move.h"

namespace dw {

void DogNineC::start() { animator.reset(getComponent<Animator>()); }

void DogNineC::hitBy(const char* killStep, float throwZ) {
  if (ParticleSystem* smoke = smokeParticle.get()) smoke->play();
  if (Animator* a = animator.get()) a->setBool("Death", true);
  isGameLose = true;
  GameLoseAction.invoke();
  // With the capsule off, the dog takes no further contacts through it while being thrown.
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
  invoke(killStep, kKillTweensDelay);
  // Lasts 0.7 s, so the cars' tweens are killed halfway through the throw.
  Tweens::current().moveLocalZ(&gameObject(), transform().localPosition().z + throwZ, kThrowSeconds);
}

void DogNineC::onCollisionEnter(const Collision& collision) {
  if (collision.tag() == "Barrier") hitBy("KillFirstCarTweens", kThrowByBarrier);
  if (collision.tag() == "obstacle") hitBy("KillSecondCarTweens", kThrowByObstacle);
}

void DogNineC::KillFirstCarTweens() { Tweens::current().kill(CarMove::kTweenId); }
void DogNineC::KillSecondCarTweens() { Tweens::current().kill(SecondCarMove::kTweenId); }

}  // namespace dw
