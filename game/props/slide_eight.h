#pragma once
// SlideEight: slides the object along its local x to 345 and back to -312, every 4 s.
#include "engine/scene/component.h"

namespace dw {

class SlideEight : public Component {
 public:
  /// Seconds between slides and of each half.
  static constexpr float kPeriod = 4.0f;
  static constexpr float kHalfSeconds = 2.0f;

  /// One slide there and back.
  void RepeatLeftAndRight();

  void start() override;
};

}  // namespace dw
