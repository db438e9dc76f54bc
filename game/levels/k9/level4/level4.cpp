#include "game/levels/k9/level4/level4.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"
#include "game/core/progress.h"
#include "game/core/ui_manager.h"
#include "game/levels/k9/level4/level_four_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {
const char* const kPipeOne = "ClickPipeLineOne";
const char* const kPipeTwo = "ClickPipeLineTwo";
const char* const kDog = "Dog_Police";

/// One stage of the walk: a move (whole position or one axis, relative or absolute) and a turn.
struct WalkStage {
  enum class Move { LocalZBy, LocalXBy, To } move;
  Vec3 value;       // the offset (x or z) or the target position
  float turn;       // degrees added to the local yaw; 0 for none
  float duration;   // seconds
};

constexpr WalkStage kRoute[] = {
    {WalkStage::Move::LocalZBy, Vec3(0, 0, -3.045f), 0, 2.0f},
    {WalkStage::Move::To, Vec3(-18.327f, 0.141f, 29.018f), -30, 0.35f},
    {WalkStage::Move::To, Vec3(-18.14f, 0.141f, 28.661f), -60, 0.35f},
    {WalkStage::Move::LocalXBy, Vec3(2.35f, 0, 0), 0, 2.0f},
    {WalkStage::Move::To, Vec3(-15.642f, 0.141f, 28.463f), 30, 0.35f},
    {WalkStage::Move::To, Vec3(-15.348f, 0.141f, 28.055f), 60, 0.35f},
    {WalkStage::Move::LocalZBy, Vec3(0, 0, -2.2f), 0, 2.0f},
};
constexpr int kStageCount = static_cast<int>(sizeof(kRoute) / sizeof(kRoute[0]));

float yawOf(const Ref<GameObject>& object) {
  const GameObject* o = object.get();
  return o ? o->transform().localEulerAngles().y : -1.0f;
}

void disableBox(const Ref<GameObject>& object) {
  if (GameObject* o = object.get()) {
    if (auto* box = o->getComponent<BoxCollider>()) box->setEnabled(false);
  }
}
}  // namespace

bool Level4::RouteOpen(float yawOne, float yawTwo) {
  // Every turn ends on an exact quarter, so exact comparisons hold.
  return yawOne == 180.0f && (yawTwo == 0.0f || yawTwo == 180.0f);
}

Animator* Level4::dogAnimator() const {
  GameObject* dog = player.get();
  return dog ? dog->getComponentInChildren<Animator>(true) : nullptr;
}

void Level4::start() {
  listen(levelUI, &LevelFourUI::GameStartAction, &Level4::isCanClick);
  beginLevel();
}

void Level4::isCanClick() {
  startCount = true;
  isClick = true;
}

bool Level4::sectionsOpenNow() const { return RouteOpen(yawOf(clickOne), yawOf(clickTwo)); }

void Level4::turnSection(GameObject& section) {
  isSelected = true;
  const float yaw = section.transform().localEulerAngles().y;
  tweens().rotateLocal(&section, Vec3(0, yaw + 90.0f, 0), kTurnSeconds).onComplete(*this, [this] {
    isSelected = false;
  });
}

void Level4::update() {
  // 1. Counter.
  countPlayTime();

  // 2. Pointer ray, every frame.
  hit = pointerHit();

  // 3. Taps. A section that is found open no longer turns, even in the frame or two before the walk
  // starts, so the dog never walks through a section that is still turning.
  if (input().pointerPressed() && isClick && hit) {
    GameObject& target = hit.gameObject();
    const std::string& name = target.name();
    if (name == kPipeOne && !isSelected && !sectionsOpenNow()) {
      turnSection(target);
    } else if (name == kPipeTwo && !isSelected && !sectionsOpenNow()) {
      turnSection(target);
    } else if (name == kDog && !isDogCanClick) {
      if (Animator* a = dogAnimator()) a->setBool("ShakeHead", true);
      isShakeHead = true;
    }
  }

  // 4. Route open: the walk starts in the first frame after the sections are found in place.
  if (isDogCanClick && !isVictory) startVictoryWalk();

  // 5. Orientation test.
  isDogCanClick = sectionsOpenNow();

  // 6. Head-shake timer.
  if (isShakeHead) {
    if (shakeHeadTime > kShakeHeadSeconds) {
      isShakeHead = false;
      shakeHeadTime = 0;
      if (Animator* a = dogAnimator()) a->setBool("ShakeHead", false);
    } else {
      shakeHeadTime += frameTime();
    }
  }
}

void Level4::startVictoryWalk() {
  isClick = false;
  isVictory = true;
  isShakeHead = false;
  Animator* a = dogAnimator();
  if (a) a->setBool("ShakeHead", false);
  disableBox(clickOne);
  disableBox(clickTwo);
  if (a) a->setBool("Walk", true);
  walkStage(0);
}

void Level4::walkStage(int stage) {
  if (stage >= kStageCount) {
    arrived();
    return;
  }
  GameObject* dog = player.get();
  if (!dog) return;
  const WalkStage& s = kRoute[stage];
  Tweens& tweens = Tweens::current();
  const Vec3 at = dog->transform().localPosition();
  auto next = [this, stage] { walkStage(stage + 1); };
  switch (s.move) {
    case WalkStage::Move::LocalZBy:
      tweens.moveLocalZ(dog, at.z + s.value.z, s.duration).setEase(Ease::Linear).onComplete(*this, next);
      break;
    case WalkStage::Move::LocalXBy:
      tweens.moveLocalX(dog, at.x + s.value.x, s.duration).setEase(Ease::Linear).onComplete(*this, next);
      break;
    case WalkStage::Move::To: {
      // The move and the turn run side by side; the next stage follows the turn.
      tweens.moveLocal(dog, s.value, s.duration).setEase(Ease::Linear);
      const Vec3 euler = dog->transform().localEulerAngles();
      tweens.rotateLocal(dog, Vec3(euler.x, euler.y + s.turn, euler.z), s.duration)
          .setEase(Ease::Linear)
          .onComplete(*this, next);
      break;
    }
  }
}

void Level4::arrived() {
  Animator* a = dogAnimator();
  if (a) a->setBool("Happy", true);
  EffectPlay();
  invoke("GameVictoryPanelAppear", 1.5f);
  if (a) a->setBool("Walk", false);
}

void Level4::EffectPlay() { lifecycle::victoryBurst(2.0f); }

void Level4::GameVictoryPanelAppear() {
  showResult(true, levelUI->panel.get());
}

}  // namespace dw
