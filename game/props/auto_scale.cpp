#include "game/props/auto_scale.h"

#include "engine/tween/tweens.h"

namespace dw {

void AutoScale::start() { invokeRepeating("ScaleChange", 0.0f, kPeriod); }

void AutoScale::ScaleChange() {
  // The z scale goes to 0 with x and y: these are flat UI elements.
  Tweens::current()
      .scaleLocal(*this, Vec3(1.3f, 1.3f, 0.0f), 0.7f)
      .onComplete(*this, [this] { Tweens::current().scaleLocal(*this, Vec3(1.0f, 1.0f, 0.0f), 0.7f); });
}

}  // namespace dw
