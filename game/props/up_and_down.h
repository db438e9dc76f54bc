#pragma once
// UpAndDown: a prop that bobs slightly: 0.02 down after each 0.7 s, back up after the next.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class UpAndDown : public Component {
 public:
  /// Seconds between moves, the drop and the tween time.
  static constexpr float kThreshold = 0.7f;
  static constexpr float kDrop = 0.02f;
  static constexpr float kTweenSeconds = 0.7f;

  void start() override;
  void update() override;

 private:
  Vec3 startPos{0};
  bool isDown = true;
  float downTime = 0;
  int i = 0;
};

}  // namespace dw
