/*
 * Judges a swipe on release and plays the matching animation on the object. update casts the
 * pointer's ray, notes at the press where it began and whether it hit this object, and calls judge
 * at the release. judge sets the animation bools and, for the modes with a time limit, a flag such
 * as isLeft; the timers at the end of update then run that action and switch its bool off. Down
 * and Up set no flag, so Sit and Jump stay on in those modes.
 */
#include "game/input/slide_controller.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"

namespace dw {

void SlideController::start() { animator.reset(getComponent<Animator>()); }

void SlideController::setBool(const char* name, bool value) {
  if (Animator* a = animator.get()) a->setBool(name, value);
}

void SlideController::turnTowards(float yaw, float deltaTime) {
  // Absolute headings: the dog faces screen-left or screen-right whatever way it faced before.
  const Quat target = math::angleAxis(yaw, math::kUp);
  // A frame of 0.02 s takes 0.08 of the remaining turn, so the dog turns fast at first and slows
  // as it nears the heading.
  transform().setRotation(math::nlerp(transform().rotation(), target, deltaTime * 4.0f));
}

void SlideController::update() {
  Runtime& rt = Runtime::current();
  const Input& input = rt.get<Input>();
  const Vec2 pointer = input.pointerPosition();

  hit = RaycastHit{};
  if (PhysicsWorld* world = PhysicsWorld::current()) world->raycastFromScreen(pointer, hit);

  if (input.pointerPressed()) {
    startPos = Vec3(pointer, 0.0f);
    // Names, not identity: any object with this object's name counts.
    if (hit && hit.gameObject().name() == name()) isHit = true;
    log::debug("{}", isHit);
  }
  if (input.pointerReleased()) {
    endPos = Vec3(pointer, 0.0f);
    // judge reads isHit, so it must run before the flag is cleared for the next press.
    judge();
    isHit = false;
  }

  const float dt = rt.time().deltaTime;
  // Each timer adds up frame time while its flag is set; on the first frame that finds it past the
  // limit it resets itself and clears the flag and the bool.
  if (isLie) {
    if (lieTime > kLieSeconds) {
      lieTime = 0;
      isLie = false;
      setBool("Sit", false);
    } else {
      lieTime += dt;
    }
  }
  if (isJump) {
    if (jumpTime > kJumpSeconds) {
      jumpTime = 0;
      isJump = false;
      setBool("Jump", false);
    } else {
      jumpTime += dt;
    }
  }
  if (isLeft) {
    if (leftTime > kTurnSeconds) {
      leftTime = 0;
      isLeft = false;
      setBool("Walk", false);
    } else {
      leftTime += dt;
      turnTowards(-90.0f, dt);
    }
  }
  if (isRight) {
    if (rightTime > kTurnSeconds) {
      rightTime = 0;
      isRight = false;
      setBool("Walk", false);
    } else {
      rightTime += dt;
      turnTowards(90.0f, dt);
    }
  }
}

void SlideController::judge() {
  // Screen y grows upwards: a swipe from y = 500 to y = 380 gives dy = 120, above 100, and counts
  // as down. A swipe of exactly 100 fails. In the same way a positive dx means left.
  const float dy = startPos.y - endPos.y;
  const float dx = startPos.x - endPos.x;
  switch (slideType) {
    case SlideType::Down:
      if (dy > kThreshold && isHit) {
        setBool("Sit", true);
        log::debug("swipe down: success");
      } else {
        log::debug("swipe down: failure");
      }
      break;
    case SlideType::Up:
      if (dy < -kThreshold && isHit) {
        setBool("Jump", true);
        log::debug("swipe up: success");
      } else {
        log::debug("swipe up: failure");
      }
      break;
    case SlideType::Up_Down:
      if (std::fabs(dy) > kThreshold && endPos.y < startPos.y && isHit) {
        setBool("Sit", true);
        setBool("Jump", false);
        isLie = true;
        log::debug("swipe down: success");
      } else if (std::fabs(dy) > kThreshold && endPos.y > startPos.y && isHit) {
        setBool("Sit", false);
        setBool("Jump", true);
        isJump = true;
        log::debug("swipe up: success");
      } else {
        log::debug("swipe up or down: failure");
      }
      break;
    case SlideType::Left:
      if (dx > kThreshold && isHit) {
        isLeft = true;
        setBool("Walk", true);
        log::debug("swipe left: success");
      } else {
        isLeft = false;
        setBool("Walk", false);
        log::debug("swipe left: failure");
      }
      break;
    case SlideType::Right:
      if (dx < -kThreshold && isHit) {
        isRight = true;
        setBool("Walk", true);
        log::debug("swipe right: success");
      } else {
        isRight = false;
        setBool("Walk", false);
        log::debug("swipe right: failure");
      }
      break;
    case SlideType::Left_Right:
      // Starting one direction drops the other and its time, so a quick swipe back does not finish
      // the first turn.
      if (std::fabs(dx) > kThreshold && endPos.x > startPos.x && isHit) {
        isLeft = false;
        isRight = true;
        leftTime = 0;
        setBool("Walk", true);
        log::debug("swipe right: success");
      } else if (std::fabs(dx) > kThreshold && endPos.x < startPos.x && isHit) {
        isLeft = true;
        isRight = false;
        rightTime = 0;
        setBool("Walk", true);
        log::debug("swipe left: success");
      } else {
        isLeft = isRight = false;
        leftTime = rightTime = 0;
        setBool("Walk", false);
        log::debug("swipe left or right: failure");
      }
      break;
  }
}

}  // namespace dw
