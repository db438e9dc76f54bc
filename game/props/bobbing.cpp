/*
 * Alternates a drop with a return to the start position, one move per elapsed interval.
 */
#include "game/props/bobbing.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/util/frame.h"

namespace dw {

void Bobbing::start() { startPos = transform().localPosition(); }

void Bobbing::step() {
  if (!isDown) return;
  if (downTime > motion_.threshold) {
    // i counts the moves: the first interval makes it 1 and drops, the second makes it 2, returns
    // and resets it.
    const int old = i++;
    if (old == 0) {
      const float base = motion_.dropFromWorldHeight ? transform().position().y : transform().localPosition().y;
      tweens().moveLocalY(*this, base - motion_.drop, motion_.tweenSeconds);
    }
    if (i == 2) {
      tweens().moveLocal(*this, startPos, motion_.tweenSeconds);
      i = 0;
    }
    downTime = 0;
  } else {
    downTime += frameTime();
  }
}

}  // namespace dw
