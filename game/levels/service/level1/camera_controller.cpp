#include "game/levels/service/level1/camera_controller.h"

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

void CameraController::takeOffset(const GameObject& followed) {
  dir = followed.transform().position() - transform().position();
  hasOffset_ = true;
}

void CameraController::start() {
  // A camera started without anyone to follow takes its offset from the first object assigned.
  if (GameObject* followed = player.get()) takeOffset(*followed);
  currentVelocity = transform().forward();
}

void CameraController::lateUpdate() {
  GameObject* followed = player.get();
  if (!followed) return;
  if (!hasOffset_) takeOffset(*followed);
  dirTwo = followed->transform().position() - dir;
  const float dt = Runtime::current().time().deltaTime;
  transform().setPosition(math::smoothDamp(transform().position(), dirTwo, currentVelocity, kSmoothTime, dt));
}

}  // namespace dw
