/*
 * Starts a jump on an accepted press, then pushes the body forward in each frame until the timer
 * has passed its limit. Level8 sets the three gate flags and reads isJump to know when to stop
 * driving.
 */
#include "game/levels/k9/level2/dog_eight_click.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void DogEightClick::start() { animator = getComponent<Animator>(); }

void DogEightClick::update() {
  Animator* anim = animator.get();
  if (Runtime::current().get<Input>().pointerPressed() && isGameStart && !isLose && !isVictory) {
    if (!isJump) {
      isJump = true;
      if (anim) {
        anim->setBool("Run", false);
        anim->setBool("Jump", true);
      }
    }
  }
  if (!isJump) return;
  // The end of a jump does not look at the outcome: a jump under way always lands.
  if (jumpTime > kJumpSeconds) {
    jumpTime = 0;
    isJump = false;
    if (anim) {
      anim->setBool("Jump", false);
      anim->setBool("Run", true);
    }
    return;
  }
  // The frame that starts a jump also counts. With 0.25 s frames the timer reads 1.0 after four,
  // and the fifth lands without setting a velocity.
  jumpTime += Runtime::current().time().deltaTime;
  if (auto* body = getComponent<Rigidbody>()) body->setVelocity(transform().forward() * kJumpSpeed);
}

}  // namespace dw
