#include "game/props/scale_change.h"

#include "engine/tween/tweens.h"

namespace dw {

void ScaleChange::start() { invokeRepeating("ScaleChangeMethod", 0.0f, kPeriod); }

void ScaleChange::ScaleChangeMethod() {
  // The z scale goes to 0 with x and y: these are flat UI elements.
  Tweens::current()
      .scaleLocal(*this, Vec3(0.75f, 0.75f, 0.0f), 0.5f)
      .onComplete(*this, [this] { Tweens::current().scaleLocal(*this, Vec3(0.7f, 0.7f, 0.0f), 0.5f); });
}

}  // namespace dw
