#pragma once
// ScaleChange9: a hint that pulses to 0.6 (in-out quartic) and back to 0.45 every second.
#include "engine/scene/component.h"

namespace dw {

class ScaleChange9 : public Component {
 public:
  /// Seconds between pulses.
  static constexpr float kPeriod = 1.0f;

  /// One pulse: grow, then shrink back.
  void ScaleChange();

  void start() override;
};

}  // namespace dw
