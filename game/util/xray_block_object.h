#pragma once
// XRayBlockObject: draws its object's materials late (queue 3002), after the x-ray view's materials.
#include "engine/scene/component.h"

namespace dw {

class XRayBlockObject : public Component {
 public:
  /// Render queue given to the object's own material instances.
  static constexpr int kRenderQueue = 3002;

  void start() override;
};

}  // namespace dw
