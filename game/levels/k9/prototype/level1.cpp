/*
 * Lets the player tap one of two people, recognised by object name, and turns the dog towards the
 * one chosen. A tap only sets flags; from the next frame update calls turnTowards until the turn's
 * time is up, and that call clears the flag and shows the bark buttons. The bark methods only
 * switch the animator's "Bark" bool. Once NoRotate has run, taps select nobody, though a turn
 * under way still finishes.
 */
#include "game/levels/k9/prototype/level1.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/levels/k9/prototype/level_one_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {
const char* const kGirlName = "Girl_Normal0607";
const char* const kMaleName = "Male_Drugs0607";
constexpr float kTurnSeconds = 0.4f;
constexpr float kTurnRate = 5.0f;

bool hitNamed(const RaycastHit& hit, const char* name) { return hit && hit.gameObject().name() == name; }
}  // namespace

void Level1::start() {
  if (GameObject* dog = dogPolice.get()) animator.reset(dog->getComponent<Animator>());
  BarkButtonActive(false);
  if (GameObject* next = nextBtn.get()) next->setActive(false);
  if (LevelOneUI* ui = levelOneUI.get()) ui->noRotateAction.add(this, &Level1::NoRotate);
}

// Undoes the subscription made in start, so that the UI does not call a destroyed level.
void Level1::onDestroy() {
  if (LevelOneUI* ui = levelOneUI.get()) ui->noRotateAction.remove(this, &Level1::NoRotate);
}

void Level1::BarkButtonActive(bool active) {
  if (GameObject* b = barkBtn.get()) b->setActive(active);
  if (GameObject* b = noBarkBtn.get()) b->setActive(active);
}

void Level1::NoRotate() { isNoRotate = true; }

void Level1::DogBarkMetod() {
  if (Animator* a = animator.get()) a->setBool("Bark", true);
}

void Level1::DogNoBarkMetod() {
  if (Animator* a = animator.get()) a->setBool("Bark", false);
}

void Level1::setManFear(bool on) {
  GameObject* man = haveDrugMale.get();
  if (Animator* a = man ? man->getComponentInChildren<Animator>(true) : nullptr) a->setBool("Fear", on);
}

// Ends by time, not by angle: with frames of 0.03 s, fourteen calls reach 0.42 and the fifteenth
// ends the turn, wherever the dog faces. turning and turnTime are the caller's own members, so
// each side keeps its own progress.
void Level1::turnTowards(const Ref<GameObject>& target, bool& turning, float& turnTime) {
  Animator* a = animator.get();
  if (turnTime > kTurnSeconds) {
    turnTime = 0;
    turning = false;
    if (a) a->setBool("Walk", false);
    BarkButtonActive(true);
    return;
  }
  if (a) a->setBool("Walk", true);
  const float dt = frameTime();
  turnTime += dt;
  GameObject* dog = dogPolice.get();
  GameObject* person = target.get();
  // The time has already been counted, so a missing dog or person still lets the turn end and the
  // buttons appear.
  if (!dog || !person) return;
  Transform& t = dog->transform();
  const Quat look = math::lookRotation(person->transform().position() - t.position());
  t.setRotation(math::nlerp(t.rotation(), look, dt * kTurnRate));
}

void Level1::update() {
  const Input& input = dw::input();
  hit = pointerHit();

  if (isRight) turnTowards(haveDrugMale, isRight, rightTime);
  if (isLeft) turnTowards(girl, isLeft, leftTime);

  if (!input.pointerPressed()) return;
  // A new selection keeps the other turn's partial time: it resumes when that person is tapped again.
  if (hitNamed(hit, kGirlName) && !isNoRotate) {
    isGirl = true;
    isMale = false;
    isRight = false;
    // Setting one side clears the other, so at most one turn runs at a time. Fear and barking from
    // the previous choice are reset, and the buttons stay hidden until this turn ends.
    isLeft = true;
    setManFear(false);
    DogNoBarkMetod();
    BarkButtonActive(false);
  }
  if (hitNamed(hit, kMaleName) && !isNoRotate) {
    isGirl = false;
    isMale = true;
    isRight = true;
    isLeft = false;
    setManFear(false);
    DogNoBarkMetod();
    BarkButtonActive(false);
  }
}

}  // namespace dw
