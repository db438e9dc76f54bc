/*
 * While the car may drive, each update starts a tween to 12 units past its current local z: from
 * 5, the goal is 17.
 */
#include "game/levels/service/level3/second_car_move.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace dw {

void SecondCarMove::update() {
  if (isClicked || !isGameStart || isLose) return;
  Tweens::current()
      .moveLocalZ(&gameObject(), transform().localPosition().z + kDriveDistance, moveTime)
      .setId(kTweenId);
}

}  // namespace dw
