#include "game/props/scale_change9.h"

#include "engine/tween/tweens.h"

namespace dw {

void ScaleChange9::start() { invokeRepeating("ScaleChange", 0.0f, kPeriod); }

void ScaleChange9::ScaleChange() {
  // The z scale goes to 0 with x and y: these are flat UI elements.
  Tweens::current()
      .scaleLocal(*this, Vec3(0.6f, 0.6f, 0.0f), 0.5f)
      .setEase(Ease::InOutQuart)
      .onComplete(*this, [this] { Tweens::current().scaleLocal(*this, Vec3(0.45f, 0.45f, 0.0f), 0.5f); });
}

}  // namespace dw
