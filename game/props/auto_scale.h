#pragma once
// AutoScale: a hint that pulses: up to 1.3 and back to 1 every 1.6 s.
#include "engine/scene/component.h"

namespace dw {

class AutoScale : public Component {
 public:
  /// Seconds between pulses.
  static constexpr float kPeriod = 1.6f;

  /// One pulse: grow, then shrink back.
  void ScaleChange();

  void start() override;
};

}  // namespace dw
