/*
 * Wins once at the "Victory" trigger: the latch is set before the action fires, and a missing
 * animator skips the pose change but not the win.
 */
#include "game/levels/service/level5/dog_eleven_c.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/core/level_lifecycle.h"

namespace dw {

void DogElevenC::onTriggerEnter(Collider& other) {
  if (other.name() != "Victory" || reachedTop_) return;
  reachedTop_ = true;
  if (Animator* a = getComponent<Animator>()) {
    a->setBool("Jump", false);
    a->setBool("Happy", true);
  }
  lifecycle::victoryBurst(kBlastDistance);
  GameVictoryAction.invoke();
}

}  // namespace dw
