#pragma once
// ScaleChange: a prop that pulses between 0.7 and 0.75 every second.
#include "engine/scene/component.h"

namespace dw {

class ScaleChange : public Component {
 public:
  /// Seconds between pulses.
  static constexpr float kPeriod = 1.0f;

  /// One pulse: grow, then shrink back.
  void ScaleChangeMethod();

  void start() override;
};

}  // namespace dw
