#include "game/levels/service/level3/male_nine_c.h"

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/core/level_lifecycle.h"
#include "game/levels/service/level3/car_move.h"

namespace dw {

void MaleNineC::start() { animator.reset(getComponent<Animator>()); }

void MaleNineC::hitBy(const char* killStep, float throwZ) {
  if (Animator* a = animator.get()) a->setBool("Death", true);
  isGameLose = true;
  if (ParticleSystem* smoke = smokeParticle.get()) smoke->play();
  GameLoseAction.invoke();
  if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
  invoke(killStep, kKillTweensDelay);
  Tweens::current().moveLocalZ(&gameObject(), transform().localPosition().z + throwZ, kThrowSeconds);
}

void MaleNineC::onCollisionEnter(const Collision& collision) {
  if (collision.tag() == "Barrier") hitBy("KillFirstCarTweens", kThrowByBarrier);
  if (collision.tag() == "obstacle") hitBy("KillSecondCarTweens", kThrowByObstacle);
  if (collision.name() == "Victory") {
    // The far kerb reports once.
    if (auto* box = collision.gameObject->getComponent<BoxCollider>()) box->setEnabled(false);
    lifecycle::victoryBurst(kBurstDistance);
    GameVictoryAction.invoke();
  }
}

void MaleNineC::KillFirstCarTweens() { Tweens::current().kill(CarMove::kTweenId); }
void MaleNineC::KillSecondCarTweens() { Tweens::current().kill(SecondCarMove::kTweenId); }

}  // namespace dw
