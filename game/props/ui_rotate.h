#pragma once
// UIRotate: an accelerating swing about the local z axis: one way while the speed runs down to -416,
// then the other way ever faster.
#include "engine/scene/component.h"

namespace dw {

class UIRotate : public Component {
 public:
  /// Lowest speed of the first phase (thousandths of a degree per frame).
  static constexpr float kTurnSpeed = -416.0f;

  /// The swing speed in thousandths of a degree per frame (designer-set start value).
  float angle = 0;

  void update() override;

 private:
  bool isRight = true;
  bool isLeft = false;
};

}  // namespace dw
