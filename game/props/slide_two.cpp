/*
 * Walks through a list of targets, each tween's completion starting the next until the list runs
 * out.
 */
#include "game/props/slide_two.h"

#include "engine/tween/tweens.h"

namespace dw {
namespace {
constexpr float kTargets[] = {345.0f, -312.0f, 345.0f, -312.0f, 345.0f};
// Must equal the length of kTargets, which slide() indexes without a check.
constexpr int kSlides = 5;
}  // namespace

void SlideTwo::start() { slide(0); }

void SlideTwo::slide(int index) {
  Tween t = Tweens::current().moveLocalX(*this, kTargets[index], kSlideSeconds);
  if (index + 1 < kSlides) t.onComplete(*this, [this, index] { slide(index + 1); });
}

}  // namespace dw
