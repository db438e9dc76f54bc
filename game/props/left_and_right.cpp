/*
 * Moves a blend-shape weight up and down by one per frame and widens or narrows the box collider
 * with it.
 */
#include "game/props/left_and_right.h"

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace dw {

void LeftAndRight::setShape(float value) {
  if (auto* mesh = getComponent<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, value);
}

void LeftAndRight::setWidth(float value) {
  // The first step from 0 gives 0.065, which the clamp lifts to the minimum width.
  tmp = std::clamp(value, kMinWidth, kMaxWidth);
  if (auto* box = getComponent<BoxCollider>()) box->size = Vec3(tmp, box->size.y, box->size.z);
}

void LeftAndRight::start() { setShape(height); }

void LeftAndRight::update() {
  if (isAdd) {
    // Rising applies 0 to 99 and leaves height at 100; the next frame fails this test, turns, and
    // applies 100 below.
    if (height >= 0.0f && height <= 99.0f) {
      setShape(height);
      height += 1.0f;
      setWidth(tmp + kWidthStep);
    } else {
      isAdd = false;
      isLose = true;
    }
  }
  // Runs in the frame that turned the direction too.
  if (isLose) {
    if (height > 0.0f) {
      setShape(height);
      height -= 1.0f;
      setWidth(tmp - kWidthStep);
    } else {
      isAdd = true;
      isLose = false;
    }
  }
}

}  // namespace dw
