/*
 * Turns swipes into the four drill commands and times how long each one plays. Every frame update
 * casts the pointer ray, lets the stage chosen by slideType judge the input, then advances the
 * running timers. An accepted swipe only sets a flag and an animator bool; the stage changes
 * later, when the timer runs out, and an action tells the listener. The last command does not
 * change slideType itself: the listener of GameVictoryAction has to move it off Right.
 */
#include "game/levels/service/level4/dog_ten_c.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"
#include "game/util/frame.h"

namespace dw {

namespace {
Vec3 pointer() {
  const Vec2 p = input().pointerPosition();
  return Vec3(p.x, p.y, 0.0f);
}
void hide(const Ref<GameObject>& o) {
  if (GameObject* g = o.get()) g->setActive(false);
}
}  // namespace

void DogTenC::start() {
  animator.reset(getComponent<Animator>());
  slideType = SlideType::Down;
}

void DogTenC::setBool(const char* name, bool value) {
  if (Animator* a = animator.get()) a->setBool(name, value);
}

// Remembers where the swipe begins, so it must run before the release is judged; a press and
// release in one frame then still form a pair. The dog is recognised by object name, and the ray
// result is tested first because a miss has no object to ask.
void DogTenC::readPress(bool logHit) {
  if (!input().pointerPressed()) return;
  startPos = pointer();
  if (hit && hit.gameObject().name() == name()) isHit = true;
  if (logHit) log::info("{}", isHit);
}

void DogTenC::downStage() {
  readPress(false);
  if (!input().pointerReleased()) return;
  endPos = pointer();
  // Screen y grows upwards, so a downward swipe gives a positive difference: 600 to 480 is 120 and
  // passes, 600 to 500 is exactly 100 and does not.
  if (startPos.y - endPos.y > kSwipePixels) {
    setBool("Sit", true);
    isLie = true;
    // The hint goes after 0.5 s, sooner than even the shortest command (1 s) ends.
    invoke("SlideDown", kHintHideDelay);
  }
  isHit = false;
}

void DogTenC::upStage() {
  readPress(true);
  if (!input().pointerReleased()) return;
  endPos = pointer();
  // A short or wrong swipe during the jump changes nothing, unlike in the left and right stages,
  // where it halts the step.
  if (startPos.y - endPos.y < -kSwipePixels) {
    setBool("Jump", true);
    isJump = true;
    invoke("SlideUp", kHintHideDelay);
  }
  isHit = false;
}

void DogTenC::leftStage() {
  readPress(false);
  if (!input().pointerReleased()) return;
  endPos = pointer();
  if (startPos.x - endPos.x > kSwipePixels) {
    setBool("Left", true);
    isLeft = true;
    invoke("SlideLeft", kHintHideDelay);
  } else {
    // Stops a running step but keeps its time: the next left swipe continues from there.
    isLeft = false;
    setBool("Left", false);
  }
  isHit = false;
}

void DogTenC::rightStage() {
  readPress(true);
  if (!input().pointerReleased()) return;
  endPos = pointer();
  // Rightward travel is negative here. If a failed swipe halts the step at 0.6 s, the next good
  // one needs only about 0.4 s more to finish it.
  if (startPos.x - endPos.x < -kSwipePixels) {
    isRight = true;
    setBool("Right", true);
    invoke("SlideRight", kHintHideDelay);
  } else {
    isRight = false;
    setBool("Right", false);
  }
  isHit = false;
}

// The stage runs before the timers, so a stage change takes effect on the next frame and one
// release is never judged by two stages.
void DogTenC::update() {
  hit = pointerHit();

  if (slideType == SlideType::Down) {
    downStage();
  } else if (slideType == SlideType::Up) {
    upStage();
  } else if (slideType == SlideType::Left) {
    leftStage();
  } else if (slideType == SlideType::Right) {
    rightStage();
  }
  advanceTimers();
}

// Each timer is compared before the frame time is added, so a command ends on the frame after its
// sum passes the limit. With 0.1 s frames the sit reaches 2.9 s on the 29th frame and ends on the
// 30th.
void DogTenC::advanceTimers() {
  const float dt = frameTime();
  if (isLie) {
    if (lieTime > kSitSeconds) {
      slideType = SlideType::Up;
      isLie = false;
      SlideUpAction.invoke();
      lieTime = 0;
      setBool("Sit", false);
    } else {
      lieTime += dt;
    }
  }
  if (isJump) {
    if (jumpTime > kJumpSeconds) {
      jumpTime = 0;
      isJump = false;
      slideType = SlideType::Left;
      SlideLeftAction.invoke();
      setBool("Jump", false);
    } else {
      jumpTime += dt;
    }
  }
  if (isLeft) {
    if (leftTime > kStepSeconds) {
      leftTime = 0;
      isLeft = false;
      slideType = SlideType::Right;
      SlideRightAction.invoke();
      setBool("Left", false);
    } else {
      leftTime += dt;
    }
  }
  if (isRight) {
    if (rightTime > kStepSeconds) {
      rightTime = 0;
      // Cleared before the action fires, so victory is reported once for this step.
      isRight = false;
      setBool("Right", false);
      GameVictoryAction.invoke();
    } else {
      rightTime += dt;
    }
  }
}

void DogTenC::SlideDown() { hide(slideDown); }
void DogTenC::SlideUp() { hide(slideUp); }
void DogTenC::SlideLeft() { hide(slideLeft); }
void DogTenC::SlideRight() { hide(slideRight); }

// The goals of both turns are fixed local positions, not offsets, so a repeated call ends at the
// same spot.
void DogTenC::DogTurnLeft() {
  tweens().moveLocal(*this, Vec3(0.04f, -0.053f, 21.01f), 1.0f).setEase(Ease::Linear);
}

void DogTenC::DogTurnRight() {
  tweens().moveLocal(*this, Vec3(0.47f, -0.053f, 20.76f), 1.0f).setEase(Ease::Linear);
}

void DogTenC::Delay(const std::string& methodName, float time) { invoke(methodName, time); }

}  // namespace dw
