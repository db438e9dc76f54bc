/*
 * Repeats one slide, chosen by slideType when the object starts, and puts the hand back at its
 * starting place after each. A slideType changed later has no effect, as only start() reads it.
 */
#include "game/props/slide_hand.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"

namespace dw {

void SlideHand::start() {
  // Kept before the first slide is scheduled, because slideTo() snaps back to it.
  startPos = transform().localPosition();
  switch (slideType) {
    case SlideType::Down: invokeRepeating("SlideDown", 0.0f, kSlideSeconds); break;
    case SlideType::Up: invokeRepeating("SlideUp", 0.0f, kSlideSeconds); break;
    case SlideType::Left: invokeRepeating("SlideLeft", 0.0f, kSlideSeconds); break;
    case SlideType::Right: invokeRepeating("SlideRight", 0.0f, kSlideSeconds); break;
    case SlideType::Up_Down:
    case SlideType::Left_Right: break;
  }
}

void SlideHand::slideTo(float x, int id) {
  // Every direction slides along the local x; the hand's orientation in the template makes it read right.
  Tweens::current().moveLocalX(*this, x, kSlideSeconds).setId(id).onComplete(*this, [this] {
    // The tween leaves the hand at x; without this the next slide would start there and show no
    // movement.
    transform().setLocalPosition(startPos);
  });
}

void SlideHand::SlideDown() { slideTo(-308.0f, 1); }
void SlideHand::SlideUp() { slideTo(348.0f, 2); }
void SlideHand::SlideLeft() { slideTo(-316.0f, 3); }
void SlideHand::SlideRight() { slideTo(341.0f, 4); }

}  // namespace dw
