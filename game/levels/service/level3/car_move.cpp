/*
 * Drives a car by starting a new tween each frame, so a lasting stop needs isClicked or isLose set
 * as well as the running tweens killed by id.
 */
#include "game/levels/service/level3/car_move.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/util/frame.h"

namespace dw {

void DrivingCar::update() {
  if (isClicked || !isGameStart || isLose) return;
  tweens()
      .moveLocalZ(&gameObject(), transform().localPosition().z + direction_ * kDriveDistance, moveTime)
      .setId(tweenId_);
}

}  // namespace dw
