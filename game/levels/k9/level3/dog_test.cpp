/*
 * Plays the wire-cutting round: the dog walks to a tapped wire, bites it, and either walks home or
 * is thrown by the bomb. update() polls everything in a fixed order, while tweens and delayed
 * steps change flags and objects between its runs. A bite is one flag per wire plus the shared
 * biteTime; when it ends, biteStep checks the snap pieces through isRightCut and raises that
 * wire's victory or lose flag. Three victories bring the victory panel, and a lose flag keeps
 * loseStep running until the flight is over.
 */
#include "game/levels/k9/level3/dog_test.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "game/levels/k9/level3/level_three_ui.h"
#include "game/util/frame.h"

namespace dw {

namespace {

// Indexed by Wire, like the other tables here, so entries stay in the order red, yellow, blue. The
// second table's strings are handed to invoke and must equal the step names.
const char* const kWireNames[] = {"red", "yellow", "blue"};
const char* const kSnapSteps[] = {"RedSnapDisAppear", "YellowSnapDisAppear", "BlueSnapDisAppear"};

struct Flight {
  Vec3 target;  // for blue: an offset from where the dog stands
  float seconds;
};
// Red and yellow fly to fixed local positions. A dog at blue's stand point (-0.368, 0.253, -0.669)
// flies to (1.632, 2.253, -0.669) in 5 s.
const Flight kFlights[] = {{{3.93f, 3.15f, -6.21f}, 15.0f}, {{1.98f, 2.99f, -6.57f}, 15.0f}, {{2.0f, 2.0f, 0.0f}, 5.0f}};

GameObject* objectOf(const Ref<Image>& image) { return image.get() ? &image->gameObject() : nullptr; }

void play(const Ref<ParticleSystem>& particles) {
  if (ParticleSystem* p = particles.get()) p->play();
}

}  // namespace

Vec3 DogTest::standPoint(Wire wire) {
  static const Vec3 points[] = {{-0.4076236f, 0.253f, -0.780477f}, {-0.398f, 0.253f, -0.777f}, {-0.368f, 0.253f, -0.669f}};
  return points[wire];
}

Vec3 DogTest::facing(Wire wire) {
  static const Vec3 angles[] = {{0, -38.588f, 0}, {0, -22.303f, 0}, {0, -9.935f, 0}};
  return angles[wire];
}

// Only the order blue, red, yellow passes; the bitten wire's own state is not consulted. Biting
// red first finds yellowIntact true but blueIntact also true, so the result is false and the bomb
// goes off.
bool DogTest::isRightCut(Wire wire, bool redIntact, bool yellowIntact, bool blueIntact) {
  switch (wire) {
    case Blue: return redIntact && yellowIntact;
    case Red: return yellowIntact && !blueIntact;
    case Yellow: return !redIntact && !blueIntact;
  }
  return false;
}

// These helpers return references, so callers write the members themselves. The numbers follow the
// wire, not the cutting order: blue is cut first yet sets isVictoryThree.
bool& DogTest::biteFlag(Wire wire) { return wire == Red ? startBiteRed : wire == Yellow ? startBiteYellow : startBiteBlue; }
bool& DogTest::victoryFlag(Wire wire) { return wire == Red ? isVictoryOne : wire == Yellow ? isVictoryTwo : isVictoryThree; }
bool& DogTest::loseFlag(Wire wire) { return wire == Red ? isLoseOne : wire == Yellow ? isLoseTwo : isLoseThree; }
Ref<GameObject>& DogTest::snap(Wire wire) { return wire == Red ? redSnap : wire == Yellow ? yellowSnap : blueSnap; }

void DogTest::setBool(const char* name, bool value) {
  if (Animator* a = animator.get()) a->setBool(name, value);
}

void DogTest::start() {
  // The figure is the child "dogChildren", so that tumbling it never fights the clips.
  animator = getComponentInChildren<Animator>(true);
  // Taken before any walk, as walkBack returns here. Only the position is captured; startRotation
  // is used with whatever value the field holds.
  dogStartPos = transform().localPosition();
  // The play-time counter is left alone here: this component starts only once tap-to-start has
  // switched it on and started the counter (the controller reset it at level start).
}

void DogTest::onTriggerEnter(Collider& other) {
  const std::string& n = other.gameObject().name();
  if (n == "Left") isLeft = true;
  if (n == "Right") isRight = true;
  if (n == "Forward") isForward = true;
}

// Leaving before the next update() withdraws the request, so a brief touch starts no bite.
void DogTest::onTriggerExit(Collider& other) {
  const std::string& n = other.gameObject().name();
  if (n == "Left") isLeft = false;
  if (n == "Right") isRight = false;
  if (n == "Forward") isForward = false;
}

void DogTest::update() {
  // 1. Play time.
  countPlayTime();

  // 2. Pointer ray.
  hit = pointerHit();

  // 3. A tap on a wire that may be chosen.
  if (input().pointerPressed() && isGameStart) {
    const bool canClick[] = {isCanClickRed, isCanClickYellow, isCanClickBlue};
    for (Wire wire : {Red, Yellow, Blue}) {
      if (!hit || hit.gameObject().name() != kWireNames[wire] || !canClick[wire]) continue;
      if (auto* capsule = hit.gameObject().getComponent<CapsuleCollider>()) capsule->setEnabled(false);
      // The wires stay locked until walkBack ends, so a second tap cannot start a walk over this
      // one.
      isCanClickRed = isCanClickYellow = isCanClickBlue = false;
      walkTo(wire);
      break;
    }
  }

  // 4. Bites started by the volumes around the bomb, without a walk.
  if (isLeft) {
    startVolumeBite(Vec3(0, 68, 0), startBiteRed);
    isLeft = false;
  }
  if (isRight) {
    startVolumeBite(Vec3(0, -110, 0), startBiteBlue);
    isRight = false;
  }
  if (isForward) {
    startVolumeBite(Vec3(0, -19.4f, 0), startBiteYellow);
    isForward = false;
  }

  // 5. Bites.
  biteStep(Red);
  biteStep(Blue);
  biteStep(Yellow);

  // 6. All three cut in order.
  if (isVictoryOne && isVictoryTwo && isVictoryThree) {
    isCanClickRed = isCanClickYellow = isCanClickBlue = false;
    // Dropping one of the three flags is enough to keep the burst and the panel step from
    // repeating every frame.
    isVictoryOne = false;
    lifecycle::victoryBurst(kBurstDistance);
    invoke("GameVictoryPanelAppear", kVictoryPanelDelay);
  }

  // 7. The dog thrown by the bomb.
  for (Wire wire : {Red, Yellow, Blue}) {
    if (loseFlag(wire)) loseStep(wire);
  }
}

void DogTest::startVolumeBite(Vec3 rotation, bool& flag) {
  tweens().rotateLocal(&gameObject(), rotation, 0.5f);
  flag = true;
  setBool("Bite", true);
  biteTime = 0;
}

void DogTest::walkTo(Wire wire) {
  setBool("Walk", true);
  tweens().moveLocal(&gameObject(), standPoint(wire), kWalkSeconds);
  // Move and turn last equally long, so the turn's completion marks the end of the walk. The bite
  // timer restarts there, since all bites share it.
  tweens().rotateLocal(&gameObject(), facing(wire), kWalkSeconds).onComplete(*this, [this, wire] {
    setBool("Walk", false);
    biteFlag(wire) = true;
    setBool("Bite", true);
    biteTime = 0;
    invoke(kSnapSteps[wire], kSnapDelay);
  });
}

void DogTest::RedSnapDisAppear() {
  if (GameObject* s = redSnap.get()) s->setActive(false);
  play(biteParticle);
}

void DogTest::YellowSnapDisAppear() {
  if (GameObject* s = yellowSnap.get()) s->setActive(false);
  play(biteParticle);
}

void DogTest::BlueSnapDisAppear() {
  if (GameObject* s = blueSnap.get()) s->setActive(false);
  play(biteParticle);
}

void DogTest::biteStep(Wire wire) {
  bool& flag = biteFlag(wire);
  if (!flag) return;
  if (biteTime <= kBiteSeconds) {
    biteTime += frameTime();
    return;
  }
  biteTime = 0;
  // The red piece is hidden by its snap step only, so a bite on red from a volume leaves it.
  if (wire != Red) {
    if (GameObject* s = snap(wire).get()) s->setActive(false);
  }
  setBool("Bite", false);
  flag = false;
  // An unset reference counts as cut, and so does a piece under an inactive parent.
  auto intact = [](const Ref<GameObject>& s) { return s.get() && s->activeInHierarchy(); };
  if (isRightCut(wire, intact(redSnap), intact(yellowSnap), intact(blueSnap))) {
    victoryFlag(wire) = true;
    rightCut(wire);
  } else {
    loseFlag(wire) = true;
    victoryFlag(wire) = false;
    invoke("BombPlay", kBombDelay);
  }
}

void DogTest::BombPlay() {
  play(explosionParticle);
  if (GameObject* b = bomb.get()) b->setActive(false);
}

void DogTest::rightCut(Wire wire) {
  LevelThreeUI* ui = levelThreeUI.get();
  GameObject* tick = wire == Red ? ui->redDui.get() : wire == Yellow ? ui->yellowDui.get() : ui->blueDui.get();
  if (tick) {
    tweens().scaleLocal(tick, Vec3(0.65f), 1.0f).onComplete(*this, [this, wire] {
      LevelThreeUI* panel = levelThreeUI.get();
      GameObject* tile = objectOf(wire == Red ? panel->redBk : wire == Yellow ? panel->yellowBk : panel->blueBk);
      if (tile) tweens().scaleLocal(tile, Vec3(0), 1.0f);
      // Closes the gap left by the vanished tile. Blue moves both remaining tiles by 110 and red
      // moves yellow by 90 more, so a yellow tile at x = 0 ends at -200. After yellow nothing is
      // left to move.
      auto slide = [](GameObject* o, float by) {
        if (o) tweens().moveLocalX(o, o->transform().localPosition().x - by, 1.0f);
      };
      if (wire == Blue) {
        slide(objectOf(panel->yellowBk), 110);
        slide(objectOf(panel->redBk), 110);
      } else if (wire == Red) {
        slide(objectOf(panel->yellowBk), 90);
      }
    });
  }
  walkBack(wire);
}

void DogTest::walkBack(Wire wire) {
  setBool("Walk", true);
  tweens().moveLocal(&gameObject(), dogStartPos, kWalkSeconds);
  tweens().rotateLocal(&gameObject(), startRotation, kWalkSeconds).onComplete(*this, [this, wire] {
    setBool("Walk", false);
    // Unlocks the wires still to be cut: red and yellow after blue, yellow alone after red. Yellow
    // comes last and sets "Happy" instead.
    if (wire == Blue) {
      isCanClickRed = true;
      isCanClickYellow = true;
    } else if (wire == Red) {
      isCanClickYellow = true;
    } else {
      setBool("Happy", true);
    }
  });
}

void DogTest::loseStep(Wire wire) {
  // update() calls this on each frame with the flag up; the latch lets the flight and the panel
  // step be set up once, while the tumble below continues.
  if (!thrown_[wire]) {
    thrown_[wire] = true;
    SkinnedMeshRenderer* figure = shepherb.get();
    if (wire == Blue) figure = dogChildren.get() ? dogChildren->getComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
    if (figure) figure->castShadows = false;
    invoke("GameLosePanelAppear", kLosePanelDelay);
    const Flight& flight = kFlights[wire];
    const Vec3 target = wire == Blue ? transform().localPosition() + flight.target : flight.target;
    tweens().moveLocal(&gameObject(), target, flight.seconds).onComplete(*this, [this, wire] {
      loseFlag(wire) = false;
      scene().destroy(&gameObject());
    });
  }
  // The tween moves the parent object while this turns only the child model, so the two motions do
  // not overwrite each other.
  if (GameObject* model = dogChildren.get()) {
    const Vec3 tumble = wire == Blue ? transform().forward() * 5.0f : transform().right() * -10.0f;
    model->transform().rotate(tumble, Space::Self);
  }
}

void DogTest::GameVictoryPanelAppear() {
  showResult(true, levelThreeUI->panel.get());
}

void DogTest::GameLosePanelAppear() {
  showResult(false, levelThreeUI->panel.get());
}

}  // namespace dw
