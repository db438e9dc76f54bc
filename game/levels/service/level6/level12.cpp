/*
 * Runs the level from the start tap to the winner panel. The tap schedules the man's hand and the
 * circle, and update then adds up pulling time in startTime and drives the dog's animator. Enough
 * pulling asks decideOutcome for the win, and VictoryMethod shows the result a moment later.
 */
#include "game/levels/service/level6/level12.h"

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "game/core/progress.h"
#include "game/input/circle_drag.h"
#include "game/levels/service/level6/level_twelve_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {
void setActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}
// Gives null for an empty reference, so callers test the pointer before using it.
Animator* animatorOf(const Ref<GameObject>& o) {
  GameObject* g = o.get();
  return g ? g->getComponent<Animator>() : nullptr;
}
}  // namespace

Animator* Level12::dogAnimator() const { return animatorOf(player); }
Animator* Level12::maleAnimator() const { return animatorOf(male); }

void Level12::start() {
  listen(levelUI, &LevelTwelveUI::GameStartAction, &Level12::GameStartMethod);
  beginLevel();
}

// Both delays run from the tap: the hand comes after 1 s and the circle after 2 s, so the hand
// leads by a second.
void Level12::GameStartMethod() {
  isGameStart = true;
  Init();
  invoke("CircleUIAppear", kCircleDelay);
}

void Level12::Init() { invoke("MaleStretchHand", kStretchHandDelay); }

void Level12::MaleStretchHand() {
  if (Animator* a = maleAnimator()) a->setBool("Stretch", true);
}

void Level12::CircleUIAppear() {
  setActive(levelUI->circle, true);
  // Play time is counted from here, not from the start tap.
  startCount = true;
}

void Level12::update() {
  countPlayTime();
  const float dt = frameTime();
  Animator* dog = dogAnimator();
  const CircleDrag* drag = circleDrag.get();
  const bool pulling = drag && drag->isDrag;
  if (pulling) {
    // Adds up over separate pulls: 0.6 s now and 0.5 s later pass the 1 s mark.
    startTime += dt;
    if (dog) {
      dog->speed = 1;
      // A pull that counts keeps the stretch on, also when the drag's first move went down and the
      // frame step below cleared it.
      dog->setBool("Stretch", true);
    }
    // decideOutcome stands last, so it is asked only once the time is reached and no win is
    // recorded yet.
    if (startTime >= kPullSeconds && !isVictory && decideOutcome()) {
      setActive(levelUI->circle, false);
      if (dog) dog->speed = 0;
      isVictory = true;
      lifecycle::victoryBurst(kBlastDistance);
      invoke("VictoryMethod", kVictoryDelay);
    }
  }
  // Speed 0 freezes the pose and leaves the Stretch flag set, so the next pull goes on from there.
  if (!pulling && startTime > 0) {
    if (dog) dog->speed = 0;
  }
  if (!pulling && startTime == 0) {
    if (dog) dog->setBool("Stretch", false);
  }
  // A pull that goes on after the win sets the speed back to 1 above; this undoes it in the same
  // frame.
  if (isVictory && dog) dog->speed = 0;
  Stroke();
}

void Level12::VictoryMethod() {
  setActive(levelUI->circle, false);
  // Completion is stored only when showResult returns true.
  if (showResult(true, levelUI->panel.get())) progress().setInt(keys::ServiceComplete, 1);
}

void Level12::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

void Level12::StartStretchHandMethod() {
  if (Animator* a = dogAnimator()) a->setBool("Stretch", true);
  isStretchHand = true;
}

void Level12::CancelStretchHandMethod() {
  if (Animator* a = dogAnimator()) a->setBool("Stretch", false);
  isStretchHand = false;
  stretchHandTime = 0;
}

void Level12::Stroke() {
  if (!isStretchHand) return;
  if (stretchHandTime > kStrokeAfter) {
    // Once: the stroke is a second way to the win, so it takes the first outcome too.
    isStretchHand = false;
    if (!decideOutcome()) return;
    if (Animator* a = dogAnimator()) a->setBool("Stroke", true);
    if (Animator* a = maleAnimator()) a->setBool("Stroke", true);
    invoke("VictoryMethod", kVictoryDelay);
  } else {
    stretchHandTime += frameTime();
  }
}

}  // namespace dw
