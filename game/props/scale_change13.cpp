#include "game/props/scale_change13.h"

#include "engine/tween/tweens.h"

namespace dw {

void ScaleChange13::start() { invokeRepeating("ScaleChange", 0.0f, kPeriod); }

void ScaleChange13::ScaleChange() {
  // The z scale goes to 0 with x and y: these are flat UI elements.
  Tweens::current()
      .scaleLocal(*this, Vec3(1.15f, 1.15f, 0.0f), 0.8f)
      .setEase(Ease::InOutQuart)
      .onComplete(*this, [this] { Tweens::current().scaleLocal(*this, Vec3(1.0f, 1.0f, 0.0f), 0.8f); });
}

}  // namespace dw
