#pragma once
// ConeUpDown: a cone that bobs: 0.5 units down after each second, back up after the next.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class ConeUpDown : public Component {
 public:
  /// Seconds between moves, the drop and the tween time.
  static constexpr float kThreshold = 1.0f;
  static constexpr float kDrop = 0.5f;
  static constexpr float kTweenSeconds = 1.0f;

  /// The per-frame bobbing step.
  void ConeUpAndDown();

  void start() override;
  void update() override { ConeUpAndDown(); }

 private:
  Vec3 startPos{0};
  bool isDown = true;
  float downTime = 0;
  int i = 0;
};

}  // namespace dw
