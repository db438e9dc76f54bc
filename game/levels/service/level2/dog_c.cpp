/*
 * Turns the dog's collisions into level events: a "Barrier" tag plays the death and fires
 * levelRestart, the name "end" halts the dog and fires levelNext. Level2 listens to both and
 * decides the outcome.
 */
#include "game/levels/service/level2/dog_c.h"

#include "engine/anim/animator.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"

namespace dw {

void DogC::start() { animator.reset(getComponent<Animator>()); }

void DogC::onCollisionEnter(const Collision& collision) {
  // May be null; the events below still fire, only the animation is skipped.
  Animator* a = animator.get();
  if (collision.tag() == "Barrier") {
    // The dog collides with nothing more.
    if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    if (ParticleSystem* smoke = smokeParticle.get()) smoke->play();
    if (a) {
      a->setBool("Walk", false);
      a->setBool("Run", false);
      a->setBool("Death", true);
    }
    levelRestart.invoke();
  }
  // Tested apart from the tag, so one contact can fire levelRestart and then levelNext.
  if (collision.name() == "end") {
    if (a) {
      a->setBool("Walk", false);
      a->setBool("Run", false);
    }
    levelNext.invoke();
  }
}

}  // namespace dw
