/*
 * Runs the course from tap-to-start to the result panel. start() subscribes to the UI and the dog,
 * GameStart opens the gates here and in DogEightClick, and update() then drives the body between
 * jumps and times the hint. Collision events end the run through decideOutcome, after which a
 * delayed step shows the panel.
 */
#include "game/levels/k9/level2/level8.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "game/levels/k9/level2/dog_eight_click.h"
#include "game/levels/k9/level2/eight_dog_c.h"
#include "game/levels/k9/level2/level_eight_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {
Rigidbody* bodyOf(const Ref<GameObject>& object) {
  GameObject* o = object.get();
  return o ? o->getComponent<Rigidbody>() : nullptr;
}
}  // namespace

void Level8::start() {
  listen(levelUI, &LevelEightUI::GameStartAction, &Level8::GameStart);
  listen(dogC, &EightDogC::deathAction, &Level8::GameOverMethod);
  listen(dogC, &EightDogC::victoryAction, &Level8::GameVictory);
  listen(dogC, &EightDogC::tapToJumpAction, &Level8::tapToJumpRepear);
  // This flag is also a registered field, so it is forced off to keep early taps from starting a
  // jump.
  dogClick->isGameStart = false;
  beginLevel();
}

void Level8::setHint(bool visible) {
  if (Image* hint = levelUI->tapToJump.get()) hint->gameObject().setActive(visible);
}

void Level8::GameStart() {
  isGameStart = true;
  if (Animator* anim = playerAnimator.get()) anim->setBool("Run", true);
  setHint(true);
  dogClick->isGameStart = true;
  invoke("JumpClick", kHintDelay);
  startCount = true;
}

void Level8::JumpClick() { isJump = true; }

void Level8::update() {
  countPlayTime();
  if (!isGameStart || isLose || isVictory) return;

  // This is the dog's jump flag, not Level8::isJump, which runs the hint timer. During a jump
  // DogEightClick sets the velocity, and writing the run speed here too would make the two
  // compete.
  if (!dogClick->isJump) {
    if (Rigidbody* body = bodyOf(player)) body->setVelocity(transform().forward() * kRunSpeed);
  }

  if (isJump) {
    if (isStartJump > kHintSeconds) {
      ++count;
      if (count == 1) {
        isStartJump = 0;
        setHint(false);
      }
    } else {
      isStartJump += frameTime();
    }
  }
}

void Level8::tapToJumpRepear() { setHint(true); }

void Level8::GameOverMethod() {
  // The first outcome of an attempt wins: a dead dog touched again, or a won dog, reports nothing.
  if (!decideOutcome()) return;
  // One flag stops taps from starting jumps, the other stops update() from driving the body.
  dogClick->isLose = true;
  isLose = true;
  invoke("GameOverPanelRepear", kPanelDelay);
  // A kinematic body is no longer moved by forces or contacts, so the dead dog stays put.
  if (Rigidbody* body = bodyOf(player)) body->isKinematic = true;
}

void Level8::GameVictory() {
  if (!decideOutcome()) return;
  dogClick->isVictory = true;
  isVictory = true;
  lifecycle::victoryBurst(kBurstDistance);
  invoke("GameVictoryPanelRepear", kPanelDelay);
}

void Level8::GameOverPanelRepear() { showResult(false, levelUI->panel.get()); }

void Level8::GameVictoryPanelRepear() { showResult(true, levelUI->panel.get()); }

}  // namespace dw
