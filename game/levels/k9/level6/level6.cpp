/*
 * Runs a level of two phases from one update loop: a single timed bite, then a drag that fills a
 * bar. Actions from levelUI start play and report bite clicks, and update feeds presses into the
 * same BiteMethod. The first attempt fixes bite_: a hit schedules the drag phase, while a miss
 * lets playMissedBite run until it schedules GameLose. In the drag phase shakeCircle compares
 * circle positions between frames and grows the bar's y scale, which winOnFullBar reads later in
 * the same frame. Delayed steps are passed to invoke as strings, so those must match the method
 * names.
 */
#include "game/levels/k9/level6/level6.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/core/progress.h"
#include "game/input/circle_drag6.h"
#include "game/levels/k9/level6/level_six_ui.h"
#include "game/props/auto_rotate.h"
#include "game/util/frame.h"

namespace dw {

namespace {
void setActive(const Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.get()) o->setActive(active);
}
}  // namespace

// Only x matters. With the default step of 3, a drag begun at x 0 with the circle now at 50 and
// last sampled at 46 counts, since 50 is inside the window and the step is 4. From 48 the step is
// 2 and fails, and at x 200 exactly the window fails.
bool Level6::ShakeCounts(Vec2 startPos, Vec2 endPos, Vec2 endPosOne, Vec2 endPosTwo, float minStep) {
  const float fromStart = endPos.x - startPos.x;
  const float step = endPosOne.x - endPosTwo.x;
  return -kDragWindow < fromStart && fromStart < kDragWindow && (step >= minStep || step <= -minStep);
}

AutoRotate* Level6::needle() const { return gameObject().getComponentInChildren<AutoRotate>(); }

Animator* Level6::maleAnimator() const {
  GameObject* m = male.get();
  return m ? m->getComponentInChildren<Animator>(true) : nullptr;
}

// Local coordinates, so the window and step limits are in the circle parent's units. A missing
// circle reads as the origin, which gives a zero step once two samples are taken and so no growth.
Vec2 Level6::circlePosition() const {
  GameObject* c = levelUI ? levelUI->circle.get() : nullptr;
  if (!c) return Vec2(0);
  const Vec3 p = c->transform().localPosition();
  return Vec2(p.x, p.y);
}

void Level6::setDrag(bool on) {
  if (Animator* m = maleAnimator()) m->setBool("isDrag", on);
  if (Animator* dog = playerAnimator.get()) dog->setBool("isDrag", on);
}

void Level6::start() {
  listen(levelUI, &LevelSixUI::GameStartAction, &Level6::GameStartMethod);
  listen(levelUI, &LevelSixUI::biteAction, &Level6::BiteMethod);
  beginLevel();
}

// isGameStart opens the press handling in update; until it is set, a press cannot use up the one
// bite attempt.
void Level6::GameStartMethod() {
  isGameStart = true;
  BiteBtnAppear();
  setActive(levelUI->rotateBk, true);
  setActive(levelUI->tapToAttack, true);
  startCount = true;
}

void Level6::BiteBtnAppear() {
  if (Button* b = levelUI->biteBtn.get()) tweens().moveLocalY(&b->gameObject(), kBiteBtnShownY, 0.6f);
}

void Level6::BiteBtnDisapear() {
  if (Button* b = levelUI->biteBtn.get()) tweens().moveLocalY(&b->gameObject(), kBiteBtnHiddenY, 0.6f);
}

void Level6::BiteMethod() {
  // The first attempt decides. After a hit the presses belong to the shake (they never lose, and a
  // press after victory changes nothing); after a miss nothing schedules a second defeat. The bite
  // button's click that follows its own press is therefore no second bite.
  if (bite_ != Bite::Undecided) return;
  AutoRotate* gauge = needle();
  // A missing needle counts as a miss, because the hit needs both a gauge and its isCanBite flag.
  if (gauge && gauge->isCanBite) {
    bite_ = Bite::Hit;
    setActive(levelUI->tapToAttack, false);
    tweens().kill("1");
    tweens().kill("2");
    BiteBtnDisapear();
    gauge->isTrigger = true;
    setActive(dragParent, true);
    if (Animator* dog = playerAnimator.get()) dog->setBool("Bited", true);
    // The suspect's animation freezes after 1 s and the drag controls appear after 2 s, so the
    // bite plays out before the player can shake.
    invoke("UIActive", 2.0f);
    invoke("MaleAnimatorPlaySpeed", 1.0f);
  } else {
    bite_ = Bite::Missed;
    // Keeps the needle for playMissedBite, which reads its angle on the following frames to pick
    // the side of the snap.
    missedNeedle_.reset(gauge);
    BiteBtnDisapear();
    if (!isStartBite) isStartBite = true;
  }
}

void Level6::UIActive() {
  setActive(levelUI->rotateBk, false);
  setActive(levelUI->bgWhite, true);
  setActive(levelUI->circle, true);
  setActive(levelUI->shake, true);
  setActive(levelUI->handClick, true);
  GameObject* hint = levelUI->handClick.get();
  if (!hint) return;
  // The hand sweeps the track three times, then hides and finishes its last two sweeps unseen.
  tweens().moveLocalX(hint, 289.9f, 0.7f).onComplete(*this, [this, hint] {
    tweens().moveLocalX(hint, -110.1f, 1.4f).onComplete(*this, [this, hint] {
      tweens().moveLocalX(hint, 289.9f, 1.4f).onComplete(*this, [this, hint] {
        setActive(levelUI->shake, false);
        setActive(levelUI->handClick, false);
        tweens().moveLocalX(hint, -110.0f, 1.4f).onComplete(*this, [hint] {
          Tweens::current().moveLocalX(hint, 289.9f, 1.4f);
        });
      });
    });
  });
}

// Speed 0 holds the current pose without leaving the animation state; the next held drag frame in
// shakeCircle sets the speed back to 1.
void Level6::MaleAnimatorPlaySpeed() {
  if (Animator* m = maleAnimator()) m->speed = 0;
}

void Level6::NextTime() { endPosTwo = circlePosition(); }

// Six sweeps chained by completion callbacks take 7.5 s in all: the shake prompts go after the
// fourth, at 3.5 s, and the backdrop bk after the last.
void Level6::HandSlide() {
  isLeisure = true;
  GameObject* h = levelUI->hand.get();
  if (!h) return;
  tweens().moveLocalX(h, -306.0f, 0.5f).onComplete(*this, [this, h] {
    tweens().moveLocalX(h, 340.0f, 1.0f).onComplete(*this, [this, h] {
      tweens().moveLocalX(h, -306.0f, 1.0f).onComplete(*this, [this, h] {
        tweens().moveLocalX(h, 340.0f, 1.0f).onComplete(*this, [this, h] {
          setActive(levelUI->shake, false);
          setActive(levelUI->handClick, false);
          tweens().moveLocalX(h, -306.0f, 2.0f).onComplete(*this, [this, h] {
            tweens().moveLocalX(h, 340.0f, 2.0f).onComplete(*this, [this] { setActive(levelUI->bk, false); });
          });
        });
      });
    });
  });
}

void Level6::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

void Level6::update() {
  const Input& input = dw::input();
  const float dt = frameTime();
  // As the circle reported it when the frame began, before this frame's bite attempt.
  const bool dragging = circleDrag && circleDrag->isDrag;
  countPlayTime();
  // A press anywhere, UI included, is a bite attempt once play has started.
  if (input.pointerPressed() && isGameStart) BiteMethod();
  if (dragging) shakeCircle(input, dt);
  if (input.pointerReleased()) releaseCircle();
  winOnFullBar();
  if (isStartBite) playMissedBite(dt);
  // After 11 s the timer stops and a held press no longer dismisses the hint here.
  if (isLeisure && leisureTime <= 11.0f) hideIdleHint(input, dt);
}

void Level6::shakeCircle(const Input& input, float dt) {
  if (input.pointerPressed()) startPos = circlePosition();
  if (!input.pointerHeld()) return;
  isStartDrag = true;
  if (Animator* m = maleAnimator()) m->speed = 1;
  endPos = circlePosition();
  endPosOne = endPos;
  // NextTime stores the sample for the next comparison, so it has to run after the check below;
  // taken earlier, endPosTwo would equal endPosOne and the step would be 0.
  invoke("NextTime", 0.0f);
  // Tuned per frame at 60 fps; scaled by the frame time, every rate fills the bar alike.
  const float frames = dt / kTunedFrameTime;
  if (!ShakeCounts(startPos, endPos, endPosOne, endPosTwo, kMinStep * frames)) return;
  setDrag(true);
  if (GameObject* bar = levelUI->bgGreenAdd.get()) {
    Vec3 s = bar->transform().localScale();
    s.y += kGrowPerFrame * frames;
    bar->transform().setLocalScale(s);
  }
}

// Runs on every release, even before the shake phase; isStartDrag keeps such early releases from
// scheduling a freeze of the suspect.
void Level6::releaseCircle() {
  setDrag(false);
  if (isStartDrag) invoke("MaleAnimatorPlaySpeed", 1.0f);
}

void Level6::winOnFullBar() {
  GameObject* bar = levelUI->bgGreenAdd.get();
  // The bar stays full after the win, so without the isVictory check each later frame would
  // schedule the victory panel again.
  if (!bar || !(bar->transform().localScale().y >= kFullBar) || isVictory) return;
  isVictory = true;
  setActive(levelUI->circle, false);
  lifecycle::victoryBurst(2.0f);
  invoke("GameVictoryPanelAppear", 1.5f);
  setActive(dragParent, false);
  setDrag(false);
  if (Animator* dog = playerAnimator.get()) dog->setBool("Bited", false);
}

// The time is tested before it is added: at 60 fps ten calls bring biteTime to about 0.167, and
// the eleventh passes 0.16 and schedules GameLose. Clearing isStartBite there keeps the defeat
// from being scheduled twice.
void Level6::playMissedBite(float dt) {
  // The dog snaps at the side the needle points to, then the level is lost.
  if (biteTime > kMissSeconds) {
    isStartBite = false;
    biteTime = 0;
    invoke("GameLose", 0.8f);
    return;
  }
  const AutoRotate* gauge = missedNeedle_.get();
  // A needle that is gone reads as 0 degrees and so snaps left; angles from 270 up to 360 snap
  // right.
  const float z = gauge ? gauge->transform().localEulerAngles().z : 0.0f;
  Animator* dog = playerAnimator.get();
  if (z < 270.0f) {
    log::info("1");
    if (dog) dog->setBool("isLeft", true);
  } else {
    log::info("2");
    if (dog) dog->setBool("isRight", true);
  }
  biteTime += dt;
}

void Level6::hideIdleHint(const Input& input, float dt) {
  // The idle hint gives way to a held press after 7 s.
  if (input.pointerHeld() && leisureTime > 7.0f) {
    isLeisure = false;
    setActive(levelUI->bk, false);
  } else {
    leisureTime += dt;
  }
}

void Level6::GameLose() {
  showResult(false, levelUI->panel.get());
  if (Animator* dog = playerAnimator.get()) {
    dog->setBool("isLeft", false);
    dog->setBool("isRight", false);
  }
}

// The track is marked complete only if showResult accepts the victory, so a refused result leaves
// the progress untouched.
void Level6::GameVictoryPanelAppear() {
  if (showResult(true, levelUI->panel.get())) progress().setInt(keys::K9Complete, 1);
}

}  // namespace dw
