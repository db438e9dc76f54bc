#pragma once
// ClickController: a development aid that logs the name of every object the player taps.
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"

namespace dw {

class ClickController : public Component {
 public:
  /// This frame's pointer-ray result.
  RaycastHit hit;

  void update() override;
};

}  // namespace dw
