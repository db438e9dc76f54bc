#include "game/levels/k9/level5/canvas_parent.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace dw {

void CanvasParent::start() {
  for (const auto& child : gameObject().children()) {
    if (!child->isDestroyed() && child->name() == kCloneName) {
      joyStickPanel.reset(child.get());
      return;
    }
  }
  // Without it the level still plays with the other controls; the cause is in the template.
  log::warn("no {} under {}: the dog's joystick landed elsewhere", kCloneName, gameObject().path());
}

}  // namespace dw
