/*
 * Turns the dog's collisions into animator flags and actions, which Level8 listens to; the barrier
 * is known by tag, the other objects by name.
 */
#include "game/levels/k9/level2/eight_dog_c.h"

#include "engine/anim/animator.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"

namespace dw {

void EightDogC::start() { animator = getComponent<Animator>(); }

void EightDogC::onCollisionEnter(const Collision& collision) {
  Animator* anim = animator.get();
  // Nothing here remembers an earlier contact, so repeated touches raise their action again and
  // the listener must tolerate that.
  if (collision.tag() == "Barrier") {
    if (ParticleSystem* p = particle.get()) p->play();
    if (anim) anim->setBool("Death", true);
    deathAction.invoke();
  }
  if (collision.name() == "First") tapToJumpAction.invoke();
  if (collision.name() == "Two") tapToJumpAction.invoke();
  if (collision.name() == "end") {
    if (anim) {
      anim->setBool("Run", false);
      anim->setBool("Happy", true);
    }
    victoryAction.invoke();
  }
}

}  // namespace dw
