/*
 * Plays a level in which the dog must pick out the man rather than the girl. update runs phases,
 * each with its own flag and timer, while tweens and calls delayed by method name lead from one
 * phase to the next. A tap makes the dog turn, walk over and rub: from the girl it comes back, at
 * the man it goes on to bark, the drugs come out, the officer cuffs him and the level is won.
 * Barking at the girl or dawdling at the man loses. isButtonClick shuts out taps and buttons
 * during an action.
 */
#include "game/levels/k9/level1/first_level.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/core/level_manager.h"
#include "game/core/progress.h"
#include "game/core/ui_manager.h"
#include "game/levels/k9/level1/first_level_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {
// Taps are matched against these names, so they must equal the object names in the scene.
const char* const kGirlName = "Girl_Normal0607 (1)";
const char* const kMaleName = "Male_Drugs0607 (1)";

void playParticles(const Ref<GameObject>& object, bool play) {
  GameObject* o = object.get();
  if (!o) return;
  if (auto* p = o->getComponentInChildren<ParticleSystem>(true)) {
    if (play) {
      p->play();
    } else {
      p->stop();
    }
  }
}
}  // namespace

// Null when the object or its animator is missing; callers test it before use.
Animator* FirstLevel::animatorOf(const Ref<GameObject>& object) const {
  GameObject* o = object.get();
  return o ? o->getComponentInChildren<Animator>(true) : nullptr;
}

void FirstLevel::setHighlight(const Ref<GameObject>& object, bool on) {
  GameObject* o = object.get();
  if (!o) return;
  if (auto* outline = o->getComponentInChildren<Outline>(true)) outline->setEnabled(on);
}

void FirstLevel::start() {
  // Kept in local space before the dog moves; walkBackToStart and drugsOut return it to this spot
  // and heading.
  startPos = player->transform().localPosition();
  startRotation = player->transform().localEulerAngles();
  listen(levelUI, &FirstLevelUI::barkAction, &FirstLevel::BarkMethod);
  listen(levelUI, &FirstLevelUI::dawdleAction, &FirstLevel::DawdleMethod);
  listen(levelUI, &FirstLevelUI::GameStartAction, &FirstLevel::GameStartMethod);
  beginLevel();
}

void FirstLevel::GameStartMethod() {
  isGameStart = true;
  progress().setInt(keys::LevelNum, 1);
  LevelManager::Instance()->CurrentLevelNum = progress().getInt(keys::LevelNum);
  if (GameObject* hint = levelUI->chooseADog.get()) hint->setActive(true);
  // invoke finds the method by its string, so renaming the method means changing the string as
  // well.
  invoke("ChooseADogDisAppear", 1.5f);
  startCount = true;
}

void FirstLevel::ChooseADogDisAppear() {
  if (GameObject* hint = levelUI->chooseADog.get()) hint->setActive(false);
}

void FirstLevel::TwoButtonActive(bool active) {
  // In at local x 0, out at 600 to either side: bark leaves to the left, dawdle to the right.
  if (Button* bark = levelUI->barkBtn.get()) tweens().moveLocalX(&bark->gameObject(), active ? 0.0f : -600.0f, 0.3f);
  if (Button* dawdle = levelUI->dawdleBtn.get()) tweens().moveLocalX(&dawdle->gameObject(), active ? 0.0f : 600.0f, 0.3f);
}

void FirstLevel::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

// A tap can change the target while the dog is still turning: both timers restart, so the new turn
// gets its full 0.4 s. isLeft outlasts the turn and tells the buttons later whom they act on.
void FirstLevel::selectGirl() {
  setHighlight(girl, true);
  setHighlight(male, false);
  TwoButtonActive(false);
  isTurnRight = false;
  isTurnLeft = true;
  turnLeftTime = turnRightTime = 0;
  isRight = false;
  isLeft = true;
}

void FirstLevel::selectMale() {
  setHighlight(male, true);
  setHighlight(girl, false);
  TwoButtonActive(false);
  isTurnLeft = false;
  isTurnRight = true;
  turnLeftTime = turnRightTime = 0;
  isRight = true;
  isLeft = false;
}

void FirstLevel::turnTowards(GameObject& target) {
  Transform& dog = player->transform();
  const Quat look = math::lookRotation(target.transform().position() - dog.position());
  dog.setRotation(math::nlerp(dog.rotation(), look, frameTime() * 5.0f));
}

void FirstLevel::arrivedForSniff() {
  playerAnimator->setBool("Walk", false);
  playerAnimator->setBool("Rub", true);
  dawAbleTime = 0;
  isDawable = true;
}

void FirstLevel::update() {
  // The phases run in this order every frame; several can be active at once.
  countPlayTime();
  // The pointer ray, every frame, pressed or not.
  hit = pointerHit();
  selectOnTap();
  turnToGirlPhase();
  turnToManPhase();
  biteTimerPhase();
  // The officer walks while the man is led away.
  if (victoryWalk) {
    if (Animator* a = animatorOf(malePolice)) a->setBool("Walk", true);
  }
  arrestPhase();
  sniffTimerPhase();
}

void FirstLevel::selectOnTap() {
  if (!input().pointerPressed() || !isGameStart) return;
  if (hit && hit.gameObject().name() == kGirlName && !isButtonClick) selectGirl();
  if (hit && hit.gameObject().name() == kMaleName && !isButtonClick) selectMale();
}

void FirstLevel::turnToGirlPhase() {
  if (!isTurnLeft) return;
  const float dt = frameTime();
  if (turnLeftTime > 0.4f) {
    turnLeftTime = 0;
    isTurnLeft = false;
    playerAnimator->setBool("Walk", false);
    TwoButtonActive(true);
    // The buttons slide in now but do nothing until walkBackToStart clears isButtonClick. If a
    // button was used during the turn, the flag is already set and this walk is skipped.
    if (!isButtonClick) {
      isButtonClick = true;
      playerAnimator->setBool("Walk", true);
      tweens().moveLocal(player.get(), Vec3(-0.303f, 0, -2.717f), 1.0f).onComplete([this] { arrivedForSniff(); });
    }
  } else {
    playerAnimator->setBool("Walk", true);
    turnLeftTime += dt;
    turnTowards(*girl);
  }
}

void FirstLevel::turnToManPhase() {
  if (!isTurnRight) return;
  const float dt = frameTime();
  if (turnRightTime > 0.4f) {
    turnRightTime = 0;
    isTurnRight = false;
    if (!isButtonClick) {
      isButtonClick = true;
      playerAnimator->setBool("Walk", true);
      // The man's chain from here: 1 s of walking, 1 s of rubbing, then a 0.3 s pause, so the bark
      // starts about 2.3 s after the walk does.
      tweens().moveLocal(player.get(), Vec3(0.33f, 0, -2.39f), 1.0f).onComplete([this] {
        playerAnimator->setBool("Walk", false);
        playerAnimator->setBool("Rub", true);
        invoke("DogTurnRightBite", 1.0f);
      });
    }
  } else {
    turnTowards(*male);
    playerAnimator->setBool("Walk", true);
    turnRightTime += dt;
  }
}

void FirstLevel::biteTimerPhase() {
  if (!isStartBark) return;
  const float dt = frameTime();
  if (biteTime > 1.5f) {
    if (Animator* a = animatorOf(male)) a->setBool("Fear", false);
    setHighlight(male, false);
    playerAnimator->setBool("Bark", false);
    playParticles(barkHit, false);
    isStartBark = false;
    if (GameObject* d = drug.get()) {
      if (auto* outline = d->getComponent<Outline>()) outline->setEnabled(true);
      tweens().moveLocal(d, Vec3(-0.013f, -0.018f, -0.079f), 0.3f).setEase(Ease::Linear);
      // Move and rotation last equally long, and only the rotation carries the callback, so the
      // next stage starts once. The three stages take 0.3 + 0.6 + 0.9 = 1.8 s.
      tweens().rotateLocal(d, Vec3(7.471f, -100.32f, 269.181f), 0.3f).setEase(Ease::Linear).onComplete([this] {
        drugStage2();
      });
    }
  } else {
    biteTime += dt;
    if (Animator* a = animatorOf(male)) a->setBool("Fear", true);
  }
}

void FirstLevel::arrestPhase() {
  if (!isArrest) return;
  const float dt = frameTime();
  if (arrestTime > 1.5f) {
    handCuff->setActive(true);
    isArrest = false;
    tweens().moveLocal(handCuff.get(), Vec3(0.009f, 0.006f, 0.096f), 1.0f).onComplete([this] { cuffed(); });
  } else {
    malePolice->setActive(true);
    if (isStartWalk) {
      if (Animator* a = animatorOf(malePolice)) a->setBool("Walk", true);
    }
    // A new approach starts every frame from where the officer is, and each one that completes runs
    // officer-arrived: the officer closes in quickly and then settles at the handcuffing spot.
    tweens().moveLocal(malePolice.get(), Vec3(0.798f, 0, -2.137f), 1.0f).onComplete([this] { officerArrived(); });
    arrestTime += dt;
  }
}

void FirstLevel::sniffTimerPhase() {
  if (!isDawable) return;
  const float dt = frameTime();
  if (dawAbleTime > 1.0f) {
    isDawable = false;
    playerAnimator->setBool("Rub", false);
    playerAnimator->setBool("Walk", true);
    walkBackToStart(true);
  } else {
    dawAbleTime += dt;
  }
}

void FirstLevel::walkBackToStart(bool releaseWhenBack) {
  Transform& dog = player->transform();
  // Faces the way it is about to walk; both points are local, as the tween's are.
  dog.setLocalRotation(math::lookRotation(startPos - dog.localPosition()));
  tweens().moveLocal(player.get(), startPos, 1.0f).onComplete([this, releaseWhenBack] {
    tweens().rotateLocalEuler(player.get(), startRotation, 0.3f);
    playerAnimator->setBool("Walk", false);
    // This is where the level takes input again after a trip; once the level is lost it stays
    // shut, so no new tap starts an action before the defeat panel.
    if (releaseWhenBack && !isLose) isButtonClick = false;
  });
}

void FirstLevel::DogTurnRightBite() {
  playerAnimator->setBool("Walk", false);
  playerAnimator->setBool("Rub", false);
  invoke("StartBark", 0.3f);
}

void FirstLevel::StartBark() {
  playerAnimator->setBool("Bark", true);
  isStartBark = true;
  invoke("BarkHitPlay", 0.3f);
}

void FirstLevel::BarkHitPlay() { playParticles(barkHit, true); }

void FirstLevel::drugStage2() {
  tweens().moveLocal(drug.get(), Vec3(0.247f, -0.128f, -0.357f), 0.6f).setEase(Ease::Linear);
  tweens().rotateLocal(drug.get(), Vec3(2.718f, -162.959f, 262.99f), 0.6f).setEase(Ease::Linear).onComplete([this] {
    drugStage3();
  });
}

void FirstLevel::drugStage3() {
  tweens().moveLocal(drug.get(), Vec3(0.437f, -0.06f, -0.185f), 0.9f).setEase(Ease::Linear);
  tweens().rotateLocal(drug.get(), Vec3(-7.516f, -273.642f, 269.947f), 0.9f).setEase(Ease::Linear).onComplete([this] {
    drugsOut();
  });
}

void FirstLevel::drugsOut() {
  // The drugs stay where they came out: they no longer move with the man.
  drug->setParent(&gameObject(), true);
  if (ParticleSystem* spark = sparkParticle.get()) spark->play();
  // Hands over to arrestPhase while the dog walks home. isButtonClick stays set, so the player
  // cannot choose again once the drugs are out.
  isArrest = true;
  playerAnimator->setBool("Walk", true);
  Transform& dog = player->transform();
  dog.setLocalRotation(math::lookRotation(startPos - dog.localPosition()));
  tweens().moveLocal(player.get(), startPos, 1.0f).onComplete([this] {
    tweens().rotateLocalEuler(player.get(), startRotation, 0.3f);
    playerAnimator->setBool("Walk", false);
  });
}

// Runs again for each approach tween that completes, so it only sets fixed values. Clearing
// isStartWalk stops arrestPhase from switching Walk back on.
void FirstLevel::officerArrived() {
  isStartWalk = false;
  if (Animator* a = animatorOf(malePolice)) a->setBool("Walk", false);
  if (Animator* a = animatorOf(male)) a->setBool("Arrest", true);
}

void FirstLevel::cuffed() {
  tweens().rotateLocalEuler(malePolice.get(), Vec3(0, -130, 0), 0.2f);
  // Both turns take 0.2 s; only this one has a callback, because a second leave would schedule the
  // victory panel twice.
  tweens().rotateLocalEuler(male.get(), Vec3(0, -130, 0), 0.2f).onComplete([this] { leave(); });
}

void FirstLevel::leave() {
  invoke("VictoryEffectAppear", 0.1f);
  // The walk away lasts 10 s, so the two are still moving when the panel comes at 2.5 s.
  invoke("GameVictoryPanelAppear", 2.5f);
  if (Animator* a = animatorOf(male)) a->setBool("Walk", true);
  tweens().moveLocal(male.get(), Vec3(-2.391955f, 0, -4.64914f), 10.0f);
  tweens().moveLocal(malePolice.get(), Vec3(-2.02f, 0, -4.97f), 10.0f);
  // From now on update sets the officer's Walk each frame, which undoes a late officerArrived.
  victoryWalk = true;
}

void FirstLevel::VictoryEffectAppear() {
  // A second call finds startEffect cleared and adds no burst.
  if (startEffect) {
    lifecycle::victoryBurst(1.5f);
    startEffect = false;
  }
}

// Acts on whoever was tapped last: isLeft means the girl and ends in DogBarkStop and defeat,
// isRight means the man and starts biteTimerPhase directly, without the walk and rub of a tap.
void FirstLevel::BarkMethod() {
  if (isButtonClick || !isGameStart) return;
  isButtonClick = true;
  if (isLeft) {
    playerAnimator->setBool("Bark", true);
    invoke("BarkHitPlay", 0.3f);
    TwoButtonActive(false);
    invoke("DogBarkStop", 1.7f);
  } else if (isRight) {
    playerAnimator->setBool("Bark", true);
    TwoButtonActive(false);
    isStartBark = true;
    invoke("BarkHitPlay", 0.3f);
  }
}

void FirstLevel::DogBarkStop() {
  // Barking at the girl loses: the dog stops barking and the usual defeat panel step runs, so the
  // play time and the fail event are sent and the set panel goes away like in every other defeat.
  playerAnimator->setBool("Bark", false);
  playParticles(barkHit, false);
  showResult(false, levelUI->panel.get());
}

// At the girl this is a harmless sniff, after which the dog returns and the buttons work again; at
// the man it is the losing choice.
void FirstLevel::DawdleMethod() {
  if (isButtonClick || !isGameStart) return;
  isButtonClick = true;
  if (isLeft) {
    TwoButtonActive(false);
    playerAnimator->setBool("Walk", true);
    tweens().moveLocal(player.get(), Vec3(-0.509f, 0, -0.729f), 1.0f).onComplete([this] { arrivedForSniff(); });
  } else if (isRight) {
    TwoButtonActive(false);
    playerAnimator->setBool("Walk", true);
    tweens().move(player.get(), Vec3(-0.06599998f, 0, -0.765999f), 1.0f).onComplete([this] {
      arrivedForSniff();
      TwoButtonActive(false);
      isLose = true;
      // Rubbing for 1 s, walking back for 1 s and turning for 0.3 s make about 2.3 s, so the panel
      // comes just after the dog is home again.
      invoke("GameOverPanelAppear", 2.35f);
    });
  }
}

void FirstLevel::GameOverPanelAppear() { showResult(false, levelUI->panel.get()); }
void FirstLevel::GameVictoryPanelAppear() { showResult(true, levelUI->panel.get()); }

}  // namespace dw
