#include "game/levels/service/level2/level2.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "game/levels/service/level2/dog_c.h"
#include "game/levels/service/level2/level_two_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {
Animator* animatorOf(const Ref<GameObject>& object) {
  GameObject* o = object.get();
  return o ? o->getComponent<Animator>() : nullptr;
}
}  // namespace

void Level2::start() {
  listen(levelUI, &LevelTwoUI::GameStartAction, &Level2::GameStartMethod);
  listen(dogC, &DogC::levelRestart, &Level2::GameOverMethod);
  listen(dogC, &DogC::levelNext, &Level2::GameVictoryMethod);
  showHints(true);
  if (Animator* spikes = JianCi.get()) spikes->setEnabled(false);
  invoke("JianCiAnimatorPlay", kSpikesDelay);
  beginLevel();
}

void Level2::showHints(bool visible) {
  if (!levelUI) return;
  if (GameObject* hint = levelUI->slide.get()) hint->setActive(visible);
  if (GameObject* hint = levelUI->swipe.get()) hint->setActive(visible);
}

void Level2::JianCiAnimatorPlay() {
  if (Animator* spikes = JianCi.get()) spikes->setEnabled(true);
}

void Level2::update() {
  countPlayTime();
  const float dt = frameTime();
  const Input& input = dw::input();

  // The first press anywhere, on the start button or not, starts the run and the counter.
  if (input.pointerPressed()) {
    isGameStart = true;
    showHints(false);
    startCount = true;
  }
  const bool running = isGameStart && !isVictory && !isLose;
  GameObject* dog = player.get();
  if (running && dog) {
    if (Animator* a = dog->getComponent<Animator>()) a->setBool("Run", true);
    Transform& t = dog->transform();
    t.translate(t.forward() * kRunSpeed * dt, Space::Self);
  }
  if (input.pointerPressed() && running) {
    showHints(false);
    startPos = input.pointerPosition();
  }
  if (input.pointerHeld() && running && dog) {
    // Like a joystick anchored at the press point. The drift was tuned per frame at 60 fps; scaled by
    // the frame time it is the same at every frame rate.
    endPos = input.pointerPosition();
    Vec3 p = dog->transform().localPosition();
    p.x = std::clamp(p.x + (endPos.x - startPos.x) * kSteerPerPixel * (dt / kTunedFrameTime), kMinX, kMaxX);
    dog->transform().setLocalPosition(p);
  }
}

void Level2::GameStartMethod() {
  isGameStart = true;
  showHints(true);
}

void Level2::GameOverMethod() {
  // A fixture that is both an obstacle and the end reports twice: the first outcome stands.
  if (!decideOutcome()) return;
  isLose = true;
  invoke("GameOverPanelAppear", kLosePanelDelay);
}

void Level2::GameVictoryMethod() {
  if (!decideOutcome()) return;
  isVictory = true;
  isLose = true;
  if (Animator* a = animatorOf(player)) {
    a->setBool("Run", false);
    a->setBool("Happy", true);
  }
  lifecycle::victoryBurst(kBurstDistance);
  invoke("GameVictoryPanelAppear", kVictoryPanelDelay);
}

void Level2::GameOverPanelAppear() { showResult(false, levelUI->panel.get()); }

void Level2::GameVictoryPanelAppear() { showResult(true, levelUI->panel.get()); }

}  // namespace dw
