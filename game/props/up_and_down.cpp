#include "game/props/up_and_down.h"

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace dw {

void UpAndDown::start() { startPos = transform().localPosition(); }

void UpAndDown::update() {
  if (!isDown) return;
  if (downTime > kThreshold) {
    const int old = i++;
    // The down target is measured from the world height, though the tween moves the local height.
    if (old == 0) Tweens::current().moveLocalY(*this, transform().position().y - kDrop, kTweenSeconds);
    if (i == 2) {
      Tweens::current().moveLocal(*this, startPos, kTweenSeconds);
      i = 0;
    }
    downTime = 0;
  } else {
    downTime += Runtime::current().time().deltaTime;
  }
}

}  // namespace dw
