/*
 * Runs the crossing as a frame loop plus chains of delayed steps. Each frame moves the pair, until
 * a tap on a listed car starts a chain: the dog turns and barks, the car slows, then stops, and
 * the dog turns back. isClick is held from the tap to the end of that chain, keeping the pair
 * still and further taps out. A walker's loss or the man's win arrives through listened actions;
 * the first one decided blocks the other, and a delayed result panel follows.
 */
#include "game/levels/service/level3/level9.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/levels/service/level1/camera_controller.h"
#include "game/levels/service/level3/car_move.h"
#include "game/levels/service/level3/dog_nine_c.h"
#include "game/levels/service/level3/level_nine_ui.h"
#include "game/levels/service/level3/male_nine_c.h"
#include "game/util/frame.h"

namespace dw {

namespace {
const Vec3 kFaceFirstKind{0, -360, 0};   // towards the cars that come down -z
const Vec3 kFaceSecondKind{0, -180, 0};  // towards the cars that come up +z
// turnBack restores this heading before walking resumes, because walkStep takes its direction from
// the object's rotation.
const Vec3 kFaceCrossing{0, -270, 0};

Animator* animatorOf(GameObject* o) { return o ? o->getComponent<Animator>() : nullptr; }

/// One walking step: along the negative of the object's right direction, taken in its own axes.
void walkStep(GameObject* o, float dt) {
  if (!o) return;
  Transform& t = o->transform();
  t.translate(-t.right() * Level9::kWalkSpeed * dt, Space::Self);
}

void setActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}
}  // namespace

void Level9::start() {
  listen(levelUI, &LevelNineUI::GameStartAction, &Level9::GameStartMethod);
  listen(maleC, &MaleNineC::GameLoseAction, &Level9::GameLoseMethod);
  listen(dogC, &DogNineC::GameLoseAction, &Level9::GameLoseMethod);
  listen(maleC, &MaleNineC::GameVictoryAction, &Level9::GameVictoryMethod);
  // Holds the first car until GameStartMethod releases it; the fifth is released later, by
  // turnBack.
  firstCar->isGameStart = false;
  setActive(levelUI->tapToClick, false);
  beginLevel();
}

// The flags are set by the walkers' own hit code; a missing walker counts as not hit.
bool Level9::anyoneLost() const {
  return (dogC && dogC->isGameLose) || (maleC && maleC->isGameLose);
}

void Level9::GameStartMethod() {
  if (Camera* cam = Camera::main()) {
    if (auto* follow = cam->getComponent<CameraController>()) follow->player.reset();
  }
  isGameStart = true;
  firstCar->isGameStart = true;
  if (Animator* a = animatorOf(dogPlayer.get())) a->setBool("Run", true);
  if (Animator* a = animatorOf(blindPerson.get())) a->setFloat("Speed", 1.0f);
  setActive(levelUI->tapToClick, true);
  startCount = true;
}

// The pointer ray is refreshed before crossingStep, which reads it for taps. When that step
// returns false, the walk-away and the hint placement are skipped for this frame.
void Level9::update() {
  countPlayTime();
  hit = pointerHit();
  if (isGameStart && !crossingStep()) return;
  walkAwayStep();
  placeHintOnNextCar();
}

bool Level9::crossingStep() {
  const float dt = frameTime();
  // The pair walks unless a car is being handled; after the victory (or a loss with no car handled
  // now) the frame ends here.
  if (!anyoneLost() && !isClick) {
    // With no car being handled, a won frame ends here, so the tweens started by GameVictoryMethod
    // and MaleStartMove carry the pair away, not walkAwayStep.
    if (isVictory) return false;
    walkStep(dogPlayer.get(), dt);
    walkStep(blindPerson.get(), dt);
  }
  if (input().pointerPressed() && !isClick) {
    // After a loss only a press ends the frame here; without one, the threshold drives and the
    // hint placement still run.
    if (anyoneLost()) return false;
    if (hit) handleTappedCar(hit.gameObject().name());
  }
  // Once the man is past a car's lane, that car drives on. A new drive starts every frame from where
  // the car is, and these drives carry no id, so no stop step ends them.
  if (MaleNineC* man = maleC.get()) {
    const float x = man->transform().localPosition().x;
    if (x > kFirstCarThreshold && firstCar) {
      // isClicked is not tested, so a car the dog has stopped also moves off once the man is past.
      // From local z 5 its target is -7, 20 s away.
      GameObject& car = firstCar->gameObject();
      tweens().moveLocalZ(&car, car.transform().localPosition().z - kThresholdDistance, kThresholdSeconds);
    }
    if (x > kFiveCarThreshold && fiveCar) {
      GameObject& car = fiveCar->gameObject();
      tweens().moveLocalZ(&car, car.transform().localPosition().z + kThresholdDistance, kThresholdSeconds);
    }
  }
  // Repeated each frame, so a hint switched on again by turnBack is hidden at the next pass.
  if (isAllStop) setActive(levelUI->tapToClick, false);
  return true;
}

// The name must match exactly; a hit on anything else leaves isClick unset and the pair keeps
// walking.
void Level9::handleTappedCar(const std::string& name) {
  struct Car {
    const char* name;
    void (Level9::*handle)();
  };
  static const Car kCars[] = {{"Car_17A", &Level9::DogHandleFirstCarMethod},
                              {"Car_6E", &Level9::DogHandleSecondCarMethod},
                              {"Car_14D", &Level9::DogHandleFourCarMethod},
                              {"Car_15D", &Level9::DogHandleFiveCarMethod}};
  for (const Car& car : kCars) {
    if (name != car.name) continue;
    isClick = true;
    (this->*car.handle)();
    return;
  }
}

void Level9::walkAwayStep() {
  const float dt = frameTime();
  if (isDogMove && isVictory) {
    log::info("{}", 2);
    if (DogNineC* dog = dogC.get()) walkStep(&dog->gameObject(), dt);
  }
  if (isMaleMove && isVictory) {
    log::info("{}", 1);
    if (MaleNineC* man = maleC.get()) {
      if (Animator* a = animatorOf(&man->gameObject())) a->setFloat("Speed", 1.0f);
      GameObject* manObject = &man->gameObject();
      // Each frame that gets here starts another turn, and a turn that completes gives the man one
      // step, using the frame time at that moment.
      tweens().rotateLocal(manObject, kFaceSecondKind, kWalkAwayTurnSeconds).onComplete(*this, [this] {
        if (MaleNineC* m = maleC.get()) walkStep(&m->gameObject(), frameTime());
      });
    }
  }
}

// Follows the first car until it is stopped, then the fifth. A hidden hint is not moved.
void Level9::placeHintOnNextCar() {
  GameObject* hint = levelUI->tapToClick.get();
  if (hint && hint->activeInHierarchy()) {
    if (firstCar && !firstCar->isClicked) {
      placeHint(firstCar->gameObject(), -kHintOffset);
    } else if (fiveCar && !fiveCar->isClicked) {
      placeHint(fiveCar->gameObject(), kHintOffset);
    }
  }
}

void Level9::placeHint(GameObject& car, float dy) {
  GameObject* hint = levelUI->tapToClick.get();
  Camera* cam = Camera::main();
  if (!hint || !cam) return;
  const Vec3 screen = cam->worldToScreen(car.transform().position());
  // The hint is placed in screen pixels with the depth dropped: a first car at screen y 400 puts
  // it at 380, a fifth car there at 420.
  hint->transform().setPosition(Vec3(screen.x, screen.y + dy, 0.0f));
}

// ---- car handling ----

void Level9::handleCar(const Handling& h) {
  // Delays count from the end of the turn. For the first car, the turn ends 0.35 s after the tap,
  // the slow-down comes at 0.52 s, the stop at 1.52 s and the completed step at 1.90 s; after
  // turning back, the pair walks again at 2.25 s. In each row completed is 1.38 s after firstBark,
  // more than kStopAfterSlow, so the car stands before the dog turns away.
  DogNineC* dog = dogC.get();
  if (!dog) return;
  Animator* dogAnimator = dog->animator.get();
  if (dogAnimator) dogAnimator->setBool("Run", true);
  // Only the man's animation stops here; isClick is what halts his movement.
  if (Animator* a = maleC ? maleC->animator.get() : nullptr) a->setFloat("Speed", 0.0f);
  if (dogAnimator && !h.barkAfterTurn) dogAnimator->setBool("Bark", true);
  // h is captured by copy, since the caller's temporary is gone when the turn completes.
  tweens().rotateLocal(&dog->gameObject(), h.turnTo, h.turnSeconds).onComplete(*this, [this, h] {
    if (h.barkAfterTurn) {
      if (Animator* a = dogC ? dogC->animator.get() : nullptr) a->setBool("Bark", true);
    }
    invoke("DogBarkParticlePlay", h.firstBark);
    invoke("DogBarkParticlePlay", h.secondBark);
    invoke(h.slowStep, h.firstBark);
    invoke("DogBarkParticleStop", h.particleStop);
    invoke(h.completedStep, h.completed);
  });
}

void Level9::DogHandleFirstCarMethod() {
  handleCar({kFaceFirstKind, 0.35f, false, 0.17f, 0.47f, 1.155f, 1.55f, "FirstCarStartStop", "DogHandleEventFirstCompleted"});
}
void Level9::DogHandleSecondCarMethod() {
  handleCar({kFaceFirstKind, 0.35f, false, 0.52f, 0.82f, 1.505f, 1.9f, "SecondCarStartStop", "DogHandleEventSecondCompleted"});
}
// The only row that barks after the turn, which is also longer: the slow-down comes 1.02 s after
// the tap and the completed step at 2.40 s.
void Level9::DogHandleFourCarMethod() {
  handleCar({kFaceSecondKind, 0.5f, true, 0.52f, 0.82f, 1.505f, 1.9f, "FourCarStartStop", "DogHandleEventFourCompleted"});
}
void Level9::DogHandleFiveCarMethod() {
  handleCar({kFaceSecondKind, 0.35f, false, 0.17f, 0.47f, 1.155f, 1.55f, "FiveCarStartStop", "DogHandleEventFiveCompleted"});
}

void Level9::DogBarkParticlePlay() {
  if (ParticleSystem* p = dogBarkParticle.get()) p->play();
}
void Level9::DogBarkParticleStop() {
  if (ParticleSystem* p = dogBarkParticle.get()) p->stop();
}

// moveTime is the car's own field, which its update reads for the next drive: 12 units over 90 s
// instead of the default 30 s, a third of the speed.
void Level9::slowDown(float& moveTime, const char* stopStep) {
  moveTime = kSlowMoveTime;
  invoke(stopStep, kStopAfterSlow);
}

void Level9::stopCar(bool& isClicked, GameObject& car, const char* tweenId) {
  // Has to be set along with the kill, or the car's next update would start a new drive.
  isClicked = true;
  setActive(levelUI->tapToClick, false);
  // The id belongs to the kind, not the car, so others of that kind lose their tweens too; those
  // still driving start a new one in their next update.
  tweens().kill(tweenId);
  // The car can no longer be tapped and no longer hits anyone.
  if (auto* collider = car.getComponent<MeshCollider>()) collider->setEnabled(false);
}

void Level9::FirstCarStartStop() {
  if (CarMove* car = firstCar.get()) slowDown(car->moveTime, "FirstCarStop");
}
void Level9::SecondCarStartStop() {
  if (CarMove* car = secondCar.get()) slowDown(car->moveTime, "SecondCarStop");
}
void Level9::FourCarStartStop() {
  if (SecondCarMove* car = fourCar.get()) slowDown(car->moveTime, "FourCarStop");
}
void Level9::FiveCarStartStop() {
  if (SecondCarMove* car = fiveCar.get()) slowDown(car->moveTime, "FiveCarStop");
}

void Level9::FirstCarStop() {
  if (CarMove* car = firstCar.get()) stopCar(car->isClicked, car->gameObject(), CarMove::kTweenId);
}
void Level9::SecondCarStop() {
  if (CarMove* car = secondCar.get()) stopCar(car->isClicked, car->gameObject(), CarMove::kTweenId);
}
void Level9::FourCarStop() {
  if (SecondCarMove* car = fourCar.get()) {
    stopCar(car->isClicked, car->gameObject(), SecondCarMove::kTweenId);
    // Stopping the fourth car ends the hints even if others still drive.
    isAllStop = true;
  }
}
void Level9::FiveCarStop() {
  if (SecondCarMove* car = fiveCar.get()) stopCar(car->isClicked, car->gameObject(), SecondCarMove::kTweenId);
}

// Ends a handling. isClick is cleared only when the turn completes, so the pair does not set off
// while the dog still faces the car.
void Level9::turnBack(bool afterFirstCar) {
  DogNineC* dog = dogC.get();
  if (!dog) return;
  if (Animator* a = dog->animator.get()) a->setBool("Bark", false);
  tweens().rotateLocal(&dog->gameObject(), kFaceCrossing, kTurnBackSeconds).onComplete(*this, [this, afterFirstCar] {
    isClick = false;
    if (Animator* a = maleC ? maleC->animator.get() : nullptr) a->setFloat("Speed", 1.0f);
    if (afterFirstCar) {
      if (SecondCarMove* car = fiveCar.get()) {
        // Handling the first car is what sets the fifth one going; the hint that stopCar hid is
        // shown again and moved to it.
        car->isGameStart = true;
        setActive(levelUI->tapToClick, true);
        placeHint(car->gameObject(), kHintOffset);
      }
    }
  });
}

void Level9::DogHandleEventFirstCompleted() { turnBack(true); }
void Level9::DogHandleEventSecondCompleted() { turnBack(false); }
void Level9::DogHandleEventFourCompleted() { turnBack(false); }
void Level9::DogHandleEventFiveCompleted() { turnBack(false); }

// ---- outcomes ----

void Level9::GameLoseMethod() {
  // A car can hit both of them, and each reports: the first outcome of the attempt stands.
  if (!decideOutcome()) return;
  // Marked at once, ahead of the walker's tween kill 0.35 s after the hit, so these cars do not
  // start new drives behind it.
  if (CarMove* car = firstCar.get()) car->isLose = true;
  if (SecondCarMove* car = fiveCar.get()) car->isLose = true;
  if (Animator* a = dogC ? dogC->animator.get() : nullptr) a->setBool("Run", false);
  invoke("GameLosePanelAppear", kLosePanelDelay);
}

// Times from the win: the dog turns until 0.5 s, then walks; the panel comes at 1.0 s; the man
// starts turning at 1.5 s and walks from 2.0 s.
void Level9::GameVictoryMethod() {
  if (!decideOutcome()) return;
  isVictory = true;
  if (Camera* cam = Camera::main()) {
    if (auto* follow = cam->getComponent<CameraController>()) follow->player.reset();
  }
  if (Animator* a = maleC ? maleC->animator.get() : nullptr) a->setFloat("Speed", 0.0f);
  if (Animator* a = dogC ? dogC->animator.get() : nullptr) a->setBool("Run", true);
  if (DogNineC* dog = dogC.get()) {
    tweens().rotateLocal(&dog->gameObject(), kFaceSecondKind, kWalkAwayTurnSeconds).onComplete(*this, [this] {
      isDogMove = true;
      if (DogNineC* d = dogC.get()) {
        GameObject& o = d->gameObject();
        // 10 units in 25 s averages 0.4 units/s, the same as kWalkSpeed.
        tweens().moveLocalZ(&o, o.transform().localPosition().z - kWalkAwayDistance, kWalkAwaySeconds);
      }
      invoke("MaleStartMove", kMaleStartDelay);
    });
  }
  invoke("VictoryPanelAppear", kVictoryPanelDelay);
}

void Level9::MaleStartMove() {
  isMaleMove = true;
  GameObject* man = blindPerson.get();
  if (!man) return;
  if (Animator* a = animatorOf(man)) a->setFloat("Speed", 1.0f);
  tweens().rotateLocal(man, kFaceSecondKind, kWalkAwayTurnSeconds).onComplete(*this, [this] {
    // Fetched again because the reference may have emptied during the half-second turn.
    if (GameObject* m = blindPerson.get()) {
      tweens().moveLocalZ(m, m->transform().localPosition().z - kWalkAwayDistance, kWalkAwaySeconds);
    }
  });
}

void Level9::VictoryPanelAppear() { showResult(true, levelUI->panel.get()); }

void Level9::GameLosePanelAppear() { showResult(false, levelUI->panel.get()); }

}  // namespace dw
