/*
 * Chains two rotation tweens into one swing, times the next swing by summed frame time, and keeps
 * the overlap flag current from the trigger callbacks.
 */
#include "game/props/auto_rotate.h"

#include "engine/physics2d/collider2d.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace dw {

void AutoRotate::start() { RepeateSwing(); }

void AutoRotate::RepeateSwing() {
  if (isTrigger) return;
  Tweens::current()
      .rotate(*this, Vec3(0, 0, -kSwingAngle), kHalfSwingSeconds)
      .setId("1")
      .onComplete(*this, [this] { Tweens::current().rotate(*this, Vec3(0, 0, kSwingAngle), kHalfSwingSeconds).setId("2"); });
}

void AutoRotate::update() {
  // The clock stands still too while isTrigger is set, so delayTime keeps its value until the
  // swing resumes.
  if (isTrigger) return;
  if (delayTime > kSwingPeriod) {
    delayTime = 0;
    RepeateSwing();
  } else {
    delayTime += Runtime::current().time().deltaTime;
  }
}

void AutoRotate::onTriggerEnter2D(Collider2D& other) {
  if (other.name() == "Trigger") isCanBite = true;
}

void AutoRotate::onTriggerExit2D(Collider2D& other) {
  if (other.name() == "Trigger") isCanBite = false;
}

}  // namespace dw
