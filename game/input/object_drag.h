#pragma once
// ObjectDrag: the pointer drags the object across the ground, at height 0.5, while it rights itself.
#include "engine/scene/component.h"

namespace dw {

class ObjectDrag : public Component {
 public:
  /// Share of the remaining turn back to upright taken at each drag step.
  static constexpr float kRightingFactor = 0.06f;
  /// Height the dragged object is held at.
  static constexpr float kHeight = 0.5f;

  void onPointerDragObject() override;
};

}  // namespace dw
