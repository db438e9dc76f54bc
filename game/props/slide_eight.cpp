/*
 * Chains two tweens per round: the way back starts when the way out completes, and 2 s + 2 s fills
 * kPeriod.
 */
#include "game/props/slide_eight.h"

#include "engine/tween/tweens.h"

namespace dw {

void SlideEight::start() { invokeRepeating("RepeatLeftAndRight", 0.0f, kPeriod); }

void SlideEight::RepeatLeftAndRight() {
  Tweens::current().moveLocalX(*this, 345.0f, kHalfSeconds).onComplete(*this, [this] {
    Tweens::current().moveLocalX(*this, -312.0f, kHalfSeconds);
  });
}

}  // namespace dw
