#pragma once
// ObstacleRotate: spins the object 1 degree per frame about its right vector (taken in its own axes).
#include "engine/scene/component.h"

namespace dw {

class ObstacleRotate : public Component {
 public:
  /// Degrees per frame.
  static constexpr float kDegreesPerFrame = 1.0f;

  void update() override;
};

}  // namespace dw
