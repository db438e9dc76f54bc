#pragma once
// ScaleChange13: a button that pulses to 1.15 (in-out quartic) and back to 1 every 1.6 s.
#include "engine/scene/component.h"

namespace dw {

class ScaleChange13 : public Component {
 public:
  /// Seconds between pulses.
  static constexpr float kPeriod = 1.6f;

  /// One pulse: grow, then shrink back.
  void ScaleChange();

  void start() override;
};

}  // namespace dw
