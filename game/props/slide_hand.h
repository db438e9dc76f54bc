#pragma once
// SlideHand: a hand that mimes a swipe: it slides along its local x for 2 s, snaps back, and again.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "game/input/slide_type.h"

namespace dw {

class SlideHand : public Component {
 public:
  /// Seconds of a slide (and between slides).
  static constexpr float kSlideSeconds = 2.0f;

  /// Which gesture the hand mimes (designer-set); the two-way gestures keep it still.
  SlideType slideType = SlideType::Down;

  /// One slide to the local x of the gesture, tagged with its numeric tween id (1 to 4).
  void SlideDown();
  void SlideUp();
  void SlideLeft();
  void SlideRight();

  void start() override;

 private:
  void slideTo(float x, int id);
  Vec3 startPos{0};
};

}  // namespace dw
