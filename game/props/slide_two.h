#pragma once
// SlideTwo: once, five slides along the local x (345, -312, 345, -312, 345), 2 s each; it ends at 345.
#include "engine/scene/component.h"

namespace dw {

class SlideTwo : public Component {
 public:
  /// Seconds of each slide.
  static constexpr float kSlideSeconds = 2.0f;

  void start() override;

 private:
  /// Starts slide `index` (0..4); each one starts the next when it completes.
  void slide(int index);
};

}  // namespace dw
