#pragma once
// AutoRotate: the swinging gauge needle. It swings to -86 degrees and back to 86 in 4 s, starts a new
// swing about every 4 s, and reports whether it overlaps the target zone (a 2D collider "Trigger").
#include "engine/scene/component.h"

namespace dw {

/// Level controllers stop the needle by killing the tween ids "1" and "2" and setting isTrigger, and
/// restart it at once with isTrigger false and delayTime 4.1.
class AutoRotate : public Component {
 public:
  /// Seconds after which the next swing begins.
  static constexpr float kSwingPeriod = 4.0f;
  /// Seconds of each half swing and its end angle about z.
  static constexpr float kHalfSwingSeconds = 2.0f;
  static constexpr float kSwingAngle = 86.0f;

  /// True stops the swing (written by level controllers).
  bool isTrigger = false;
  /// True while the needle overlaps the target zone.
  bool isCanBite = false;
  /// Seconds since the last swing began (designer-set start value; level controllers write it).
  float delayTime = 0;

  /// One swing: to -86 degrees (tween id "1"), then to 86 degrees (tween id "2").
  void RepeateSwing();

  void start() override;
  void update() override;
  void onTriggerEnter2D(Collider2D& other) override;
  void onTriggerExit2D(Collider2D& other) override;
};

}  // namespace dw
