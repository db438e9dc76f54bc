/*
 * Judges presses against the swinging needle and drives the dog through timed steps. A press
 * reaches DogGoMethod from update or from the UI's DogGoAction; a good one schedules DogClimb and
 * DogClimbOneStep, which counts the climb and schedules DelayOneTime to accept presses again. When
 * the count reaches three, update starts the hop, and the dog's trigger reports the win. A fall
 * and the victory both pass through decideOutcome, so only one of them settles the attempt.
 */
#include "game/levels/service/level5/level11.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/levels/service/level5/dog_eleven_c.h"
#include "game/levels/service/level5/level_eleven_ui.h"
#include "game/props/auto_rotate.h"
#include "game/util/frame.h"

namespace dw {

namespace {
void setActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}
}  // namespace

void Level11::setBool(const char* name, bool value) {
  if (Animator* a = animator.get()) a->setBool(name, value);
}

void Level11::setRadius(float radius) {
  if (GameObject* dog = player.get()) {
    if (auto* capsule = dog->getComponent<CapsuleCollider>()) capsule->radius = radius;
  }
}

// player, levelUI and dogC have to be assigned beforehand; the animator is looked up on the player
// here.
void Level11::start() {
  setActive(levelUI->bk, false);
  listen(levelUI, &LevelElevenUI::GameStartAction, &Level11::GameStartMethod);
  listen(levelUI, &LevelElevenUI::DogGoAction, &Level11::DogGoMethod);
  listen(dogC, &DogElevenC::GameVictoryAction, &Level11::GameVictoryMethod);
  animator.reset(player->getComponent<Animator>());
  beginLevel();
}

void Level11::GameStartMethod() {
  isGameStart = true;
  setActive(levelUI->tapToClimb, true);
  setActive(levelUI->bk, true);
  startCount = true;
}

void Level11::update() {
  countPlayTime();
  if (!isGameStart) return;
  // Presses anywhere count, on the climb button too.
  if (input().pointerPressed() && isCanClick) DogGoMethod();
  // Moving the count from 3 to 4 makes this branch run once; otherwise every later frame would
  // schedule another hop.
  if (count == kClimbs) {
    isCanClick = false;
    count = kClimbs + 1;
    setBool("Jump", true);
    invoke("DogMoveForward", kHopDelay);
  }
  // Needed every frame because DelayOneTime, still pending from the third climb, sets isCanClick
  // again 0.5 s later.
  if (count == kClimbs + 1) isCanClick = false;
}

// One tap on the climb button can arrive twice, from update and from the button. Both outcomes
// clear isCanClick, so the second call returns at once. A missing needle counts as a miss and
// leads to the fall.
void Level11::DogGoMethod() {
  // Once the third climb is done the dog is on its way to the porch: presses neither climb nor fall,
  // also in the frame in which the 0.5 s after that climb re-enables them.
  if (!isCanClick || count >= kClimbs) return;
  AutoRotate* needle = getComponentInChildren<AutoRotate>();
  if (needle && needle->isCanBite) {
    tweens().kill("1");
    tweens().kill("2");
    needle->isTrigger = true;
    setActive(levelUI->tapToClimb, false);
    setBool("Climb", true);
    // Timed from the press: the tween runs from 0.37 to 1.27 s, the climb is counted at 1.5 s, and
    // presses are accepted again at 2.0 s.
    invoke("DogClimb", kClimbDelay);
    isCanClick = false;
    invoke("DogClimbOneStep", kClimbSeconds);
    return;
  }
  // A fall decides the attempt: the victory trigger can no longer win it.
  isCanClick = false;
  if (!decideOutcome()) return;
  setBool("Climb", false);
  setBool("Death", true);
  setRadius(kFallRadius);
  Transform& dog = player->transform();
  tweens().moveLocalZ(player.get(), dog.localPosition().z + kFallDistance, kFallSeconds).setEase(Ease::Linear);
  invoke("GameLoseMethod", kLoseDelay);
  setActive(levelUI->tapToClimb, false);
}

void Level11::DogClimb() {
  setRadius(kClimbRadius);
  tweens().moveLocalZ(player.get(), player->transform().localPosition().z + kStepLength, kStepTweenSeconds);
}

// The prompt returns with the restarted swing, 0.5 s before a press is accepted, so a hasty press
// in between is ignored rather than punished.
void Level11::DogClimbOneStep() {
  setActive(levelUI->tapToClimb, true);
  if (AutoRotate* needle = getComponentInChildren<AutoRotate>()) {
    needle->isTrigger = false;
    needle->delayTime = kSwingRestart;
  }
  setBool("Climb", false);
  invoke("DelayOneTime", kNextPressDelay);
  count += 1;
}

void Level11::DelayOneTime() { isCanClick = true; }

// Height and forward motion are separate tweens: the dog is up at 0.2 s and down at 0.4 s, yet
// slides on until 0.9 s. The descent is started from the first tween's callback, which looks the
// player up again in case it has gone meanwhile.
void Level11::DogMoveForward() {
  GameObject* dog = player.get();
  tweens().moveLocalY(dog, dog->transform().localPosition().y + kHopHeight, kHopHalfSeconds).onComplete(*this, [this] {
    GameObject* d = player.get();
    if (!d) return;
    tweens().moveLocalY(d, d->transform().localPosition().y - kHopHeight, kHopHalfSeconds).onComplete(*this, [this] {
      setRadius(kLandedRadius);
    });
  });
  tweens().moveLocalZ(dog, dog->transform().localPosition().z + kHopForward, kHopForwardSeconds);
}

// A dog that slides into the trigger after a fall stops here, since the loss has already been
// decided.
void Level11::GameVictoryMethod() {
  if (!decideOutcome()) return;
  setActive(levelUI->tapToClimb, false);
  invoke("GameVictoryPanelAppear", kVictoryPanelDelay);
}

void Level11::GameVictoryPanelAppear() { showResult(true, levelUI->panel.get()); }

void Level11::GameLoseMethod() { showResult(false, levelUI->panel.get()); }

void Level11::DogGoBtnAppear() { setActive(levelUI->tapToClimb, true); }
void Level11::DogGoDisapear() { setActive(levelUI->tapToClimb, false); }

void Level11::DogMoveError() {
  tweens().moveLocalZ(player.get(), player->transform().localPosition().z + kFallDistance, kFallSeconds);
}

void Level11::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

}  // namespace dw
