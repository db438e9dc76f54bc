/*
 * Bobs the cone between its start position and a lower point, timed by summed frame time.
 */
#include "game/props/cone_up_down.h"

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace dw {

void ConeUpDown::start() { startPos = transform().localPosition(); }

void ConeUpDown::ConeUpAndDown() {
  if (!isDown) return;
  if (downTime > kThreshold) {
    // old is 0 on the drop; the next expiry brings i to 2, which returns the cone and restarts the
    // pair.
    const int old = i++;
    if (old == 0) Tweens::current().moveLocalY(*this, transform().localPosition().y - kDrop, kTweenSeconds);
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
