/*
 * Turns a car contact into a lost level: the car's tag picks the throw and the step that later
 * kills the tweens of that kind of car. Level9 hears the loss at once and marks cars as lost, so a
 * marked car starts no new drive after the kill 0.35 s later.
 */
#include "game/levels/service/level3/crossing_walker.h"

#include "engine/anim/animator.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/levels/service/level3/car_move.h"
#include "game/util/frame.h"

namespace dw {

void CrossingWalker::start() { animator.reset(getComponent<Animator>()); }

void CrossingWalker::playSmoke() {
  if (ParticleSystem* smoke = smokeParticle.get()) smoke->play();
}

void CrossingWalker::hitBy(const char* killStep, float throwZ) {
  if (smokeFirst_) playSmoke();
  if (Animator* a = animator.get()) a->setBool("Death", true);
  // Set before the action fires, so a listener that checks it already sees the loss.
  isGameLose = true;
  if (!smokeFirst_) playSmoke();
  GameLoseAction.invoke();
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
  invoke(killStep, kKillTweensDelay);
  // The throw is relative: from local z 2.0, a "Barrier" hit ends at 1.0 after 0.7 s.
  tweens().moveLocalZ(&gameObject(), transform().localPosition().z + throwZ, kThrowSeconds);
}

void CrossingWalker::onCollisionEnter(const Collision& collision) {
  if (collision.tag() == "Barrier") hitBy("KillFirstCarTweens", kThrowByBarrier);
  if (collision.tag() == "obstacle") hitBy("KillSecondCarTweens", throwByObstacle_);
}

void CrossingWalker::KillFirstCarTweens() { tweens().kill(CarMove::kTweenId); }
void CrossingWalker::KillSecondCarTweens() { tweens().kill(SecondCarMove::kTweenId); }

}  // namespace dw
