#pragma once
// CanvasParent: on the level's canvas; finds the joystick panel that the dog's mover creates there.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class CanvasParent : public Component {
 public:
  /// Name the joystick panel gets when the mover creates it from its template.
  static constexpr const char* kCloneName = "JoyStickPanel(Clone)";

  /// The direct child named "JoyStickPanel(Clone)", looked up at start (none when missing).
  Ref<GameObject> joyStickPanel;

  void start() override;
};

}  // namespace dw
