/*
 * Runs the drill by reacting to the dog: the start tap enables it, and each of its actions swaps
 * the finished command's hint and instruction for the next pair. The dog decides when a stage
 * ends; this controller only changes what is shown until the victory, when it also parks the dog's
 * stage and schedules the panel. levelUI and dogC are used without a null test, so both must be
 * assigned before start.
 */
#include "game/levels/service/level4/level10.h"

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "game/levels/service/level4/dog_ten_c.h"
#include "game/levels/service/level4/level_ten_ui.h"

namespace dw {

namespace {
void setActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}
}  // namespace

void Level10::start() {
  listen(levelUI, &LevelTenUI::GameStartAction, &Level10::GameStartMethod);
  listen(dogC, &DogTenC::SlideUpAction, &Level10::SlideUpMethod);
  listen(dogC, &DogTenC::SlideLeftAction, &Level10::SlideLeftMethod);
  listen(dogC, &DogTenC::SlideRightAction, &Level10::SlideRightMethod);
  listen(dogC, &DogTenC::GameVictoryAction, &Level10::GameVictoryMethod);
  // The dog reads no swipes before the start tap.
  dogC->setEnabled(false);
  beginLevel();
}

void Level10::update() { countPlayTime(); }

// Shows only the first pair, for the sit; the other three follow from the dog's own actions.
void Level10::GameStartMethod() {
  isGameStart = true;
  dogC->setEnabled(true);
  setActive(levelUI->slideDown, true);
  setActive(levelUI->sit, true);
  startCount = true;
}

void Level10::SlideUpMethod() {
  setActive(levelUI->slideDown, false);
  setActive(levelUI->sit, false);
  setActive(levelUI->slideUp, true);
  setActive(levelUI->jump, true);
}

void Level10::SlideLeftMethod() {
  setActive(levelUI->slideUp, false);
  setActive(levelUI->jump, false);
  setActive(levelUI->slideLeft, true);
  setActive(levelUI->left, true);
}

void Level10::SlideRightMethod() {
  setActive(levelUI->slideLeft, false);
  setActive(levelUI->left, false);
  setActive(levelUI->slideRight, true);
  setActive(levelUI->right, true);
}

void Level10::GameVictoryMethod() {
  // Takes the dog off the Right stage, which would otherwise go on accepting right swipes and
  // could fire the victory again.
  dogC->slideType = SlideType::Left_Right;
  setActive(levelUI->slideRight, false);
  setActive(levelUI->right, false);
  if (Animator* a = dogC->animator.get()) a->setBool("Happy", true);
  lifecycle::victoryBurst(kBlastDistance);
  // The panel waits 1 s, leaving the burst and the happy pose visible first.
  invoke("VictoryPanelAppear", kVictoryPanelDelay);
}

void Level10::VictoryPanelAppear() { showResult(true, levelUI->panel.get()); }

void Level10::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

}  // namespace dw
