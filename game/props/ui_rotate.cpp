#include "game/props/ui_rotate.h"

#include "engine/scene/game_object.h"

namespace dw {

void UIRotate::update() {
  if (isRight) {
    if (angle > kTurnSpeed) {
      transform().rotate(Vec3(0.0f, 0.0f, angle * 0.001f), Space::Self);
      angle -= 1.0f;
    } else {
      isRight = false;
      isLeft = true;
    }
  }
  // No bound in this phase: the swing speeds up for as long as the object lives.
  if (isLeft) {
    transform().rotate(Vec3(0.0f, 0.0f, angle * 0.001f), Space::Self);
    angle += 1.0f;
  }
}

}  // namespace dw
