#pragma once
// Bobbing: a prop that moves down after each threshold interval and back up after the next. The two
// bobbing props differ only in their numbers and in the height the drop is measured from.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class Bobbing : public Component {
 public:
  struct Motion {
    /// Seconds between moves (strictly passed), the drop and the tween time.
    float threshold;
    float drop;
    float tweenSeconds;
    /// The down target is the world height minus the drop, set as a local height.
    bool dropFromWorldHeight;
  };

  void start() override;
  void update() override { step(); }

 protected:
  explicit Bobbing(Motion motion) : motion_(motion) {}
  /// The per-frame bobbing step.
  void step();

 private:
  Motion motion_;
  Vec3 startPos{0};
  bool isDown = true;
  float downTime = 0;
  int i = 0;
};

}  // namespace dw
