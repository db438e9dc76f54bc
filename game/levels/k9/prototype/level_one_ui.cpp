/*
 * Turns a bark or no-bark press into flags and timers that update() then works through frame by
 * frame. The button handlers look up the Level1 component, read which person is selected from it,
 * and start either the judgement or a walk to that person. A won judgement sets the arrest going,
 * while a finished walk starts the sniff and the return. Win and loss both claim outcome_ first,
 * so only one of them can be shown. start() has to record the dog's place before any sniff,
 * because the walk back ends there.
 */
#include "game/levels/k9/prototype/level_one_ui.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"
#include "game/core/level_manager.h"
#include "game/levels/k9/prototype/level1.h"

namespace dw {

namespace {
constexpr float kJudgementSeconds = 2.0f;
constexpr float kArrestSeconds = 1.5f;
constexpr float kSniffSeconds = 1.0f;
const Vec3 kGirlSniffPoint(-0.509f, 0, -0.729f);
// Passed to move(), whereas the other three points go to moveLocal(), so it cannot be swapped or
// compared with them directly.
const Vec3 kManSniffPoint(-0.06599998f, 0, -0.765999f);
const Vec3 kManLeavesTo(-4.238116f, 0.0009318462f, -1.296968f);
const Vec3 kOfficerLeavesTo(-4.170392f, -0.002366447f, -1.956f);

// Returns null for an empty reference, so callers test the result before using it.
Animator* animatorOf(const Ref<GameObject>& object) {
  GameObject* o = object.get();
  return o ? o->getComponentInChildren<Animator>(true) : nullptr;
}

void setBool(const Ref<Animator>& animator, const char* name, bool value) {
  if (Animator* a = animator.get()) a->setBool(name, value);
}

void setObjectActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->setActive(active);
}
}  // namespace

void LevelOneUI::start() {
  if (GameObject* dog = player.get()) {
    // Kept in local space because the walk back uses moveLocal() and setLocalEulerAngles().
    startPos = dog->transform().localPosition();
    startRotation = dog->transform().localEulerAngles();
  }
  if (restartBtn) restartBtn->clicked.add(this, &LevelOneUI::RestartLevel);
  if (nextBtn) nextBtn->clicked.add(this, &LevelOneUI::NextLevel);
  if (barkBtn) barkBtn->clicked.add(this, &LevelOneUI::BarkMethod);
  if (noBarkBtn) noBarkBtn->clicked.add(this, &LevelOneUI::NoBarkMethod);
}

// Stores the result in tmpLevelOne, which update() reads instead of searching the parents every
// frame.
Level1* LevelOneUI::findLevel() {
  tmpLevelOne.reset(gameObject().getComponentInParent<Level1>(true));
  return tmpLevelOne.get();
}

void LevelOneUI::setActive(const Ref<Button>& button, bool active) {
  if (Button* b = button.get()) b->gameObject().setActive(active);
}

void LevelOneUI::BarkMethod() {
  noRotateAction.invoke();
  Level1* level = findLevel();
  if (level) level->DogBarkMetod();
  isStart = true;  // the judgement keeps any time it already counted
  // isButtonClick keeps the man's reaction from being triggered while the dog is busy; in this
  // file it is cleared only when the walk back from a sniff ends.
  if (level && level->isMale && !isButtonClick) {
    isButtonClick = true;
    setBool(drugMale, "Fear", true);
  }
}

// Without a Level1 the press still calms the man and fires noRotateAction, but the dog goes
// nowhere. At the man the loss is shown at once, while the dog is still walking; the sniff and the
// return follow all the same.
void LevelOneUI::NoBarkMethod() {
  Level1* level = findLevel();
  if (level) level->DogNoBarkMetod();
  setBool(drugMale, "Fear", false);
  noRotateAction.invoke();
  if (!level) return;
  if (level->isGirl && !isButtonClick) {
    isButtonClick = true;
    setBool(playerAnimator, "Walk", true);
    Tweens::current().moveLocal(player.get(), kGirlSniffPoint, 1.0f).onComplete([this] { arrivedForSniff(); });
  }
  if (level->isMale) {
    setBool(playerAnimator, "Walk", true);
    Tweens::current().move(player.get(), kManSniffPoint, 1.0f).onComplete([this] { arrivedForSniff(); });
    showLoss();
  }
}

void LevelOneUI::arrivedForSniff() {
  setBool(playerAnimator, "Walk", false);
  setBool(playerAnimator, "Rub", true);
  // Each sniff starts from zero, so step 4 of update() gives it the full time again.
  dawAbleTime = 0;
  isDawable = true;
}

void LevelOneUI::showLoss() {
  // The first outcome of the attempt stands: a loss during a bark's judgement leaves it unwon.
  if (!outcome_.decide()) return;
  log::info("失败");
  noRotateAction.invoke();
  setActive(barkBtn, false);
  setActive(noBarkBtn, false);
  setActive(restartBtn, true);
}

// The order of the steps matters: a win in step 1 lets step 3 run in the same frame, while
// isTrans, set in step 3, takes effect in step 2 only from the next frame.
void LevelOneUI::update() {
  const float dt = Runtime::current().time().deltaTime;
  Tweens& tweens = Tweens::current();
  Level1* level = tmpLevelOne.get();

  // 1. The judgement of a bark.
  if (isStart) {
    // The time is tested before it is added to. With 0.5 s frames timeCount is 2.0 after four
    // updates, which is not yet greater than 2, then 2.5 after the fifth, and the sixth judges.
    if (timeCount > kJudgementSeconds) {
      isStart = false;
      // decide() stands last so that the outcome is claimed only when the man is selected.
      if (level && level->isMale && outcome_.decide()) {
        log::info("成功");
        setBool(drugMale, "Fear", false);
        setBool(drugMale, "Arrest", true);
        setObjectActive(drug, true);
        isVictory = true;
        setActive(barkBtn, false);
        setActive(noBarkBtn, false);
        setActive(nextBtn, true);
      }
    } else {
      timeCount += dt;
      // A bark at the girl is judged on the first counted frame instead of after the full wait,
      // and the timer goes back to 0.
      if (level && level->isGirl) {
        timeCount = 0;
        isStart = false;
        if (outcome_.decide()) {
          log::info("失败");
          setActive(barkBtn, false);
          setActive(noBarkBtn, false);
          setActive(restartBtn, true);
        }
      }
    }
  }

  // 2. The man is led away: a fresh 10-s tween every frame.
  if (isTrans && male) {
    male->transform().setLocalEulerAngles(Vec3(0, -90, 0));
    tweens.moveLocal(male.get(), kManLeavesTo, 10.0f);
  }

  // 3. The arrest: the officer shows up at once and leads the man off after 1.5 s.
  if (isVictory) {
    // victoryTime stops growing once past the limit, so this branch repeats every frame from then
    // on.
    if (victoryTime > kArrestSeconds) {
      setObjectActive(handCuff, true);
      if (Animator* a = animatorOf(malePolice)) a->setBool("Walk", true);
      if (malePolice) tweens.moveLocal(malePolice.get(), kOfficerLeavesTo, 10.0f);
      // Runs after step 2, so this angle replaces the -90 set there and is the one left at the end
      // of the update.
      if (male) male->transform().setLocalEulerAngles(Vec3(0, -126, 0));
      isTrans = true;
    } else {
      const float before = victoryTime;
      victoryTime += dt;
      // Tests the time before this frame's step: 0 activates the officer, 1.2 skips the call.
      if (!(before > 1.1f && before < 1.5f)) setObjectActive(malePolice, true);
    }
  }

  // 4. The sniff: after 1 s the dog walks back and snaps to its start rotation.
  if (isDawable) {
    if (dawAbleTime > kSniffSeconds) {
      isDawable = false;
      setBool(playerAnimator, "Rub", false);
      setBool(playerAnimator, "Walk", true);
      if (GameObject* dog = player.get()) {
        // Faces the dog along the way home. From (-0.509, 0, -0.729) to a start at the origin the
        // direction is (0.509, 0, 0.729).
        dog->transform().setLocalRotation(math::lookRotation(startPos - dog->transform().localPosition()));
        tweens.moveLocal(dog, startPos, 1.0f).onComplete([this] {
          // The dog is fetched again because the reference may have become empty during the
          // one-second walk.
          if (GameObject* d = player.get()) d->transform().setLocalEulerAngles(startRotation);
          setBool(playerAnimator, "Walk", false);
          isButtonClick = false;
        });
      }
    } else {
      dawAbleTime += dt;
    }
  }
}

void LevelOneUI::RestartLevel() { LevelManager::Instance()->RestartLevel(); }

void LevelOneUI::NextLevel() { LevelManager::Instance()->NextLevel(); }

void LevelOneUI::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

}  // namespace dw
