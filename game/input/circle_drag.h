#pragma once
// CircleDrag: a UI circle the player pulls upwards; the level polls isDrag.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

/// Its handlers are bound to the circle image's begin-drag, drag and end-drag events.
class CircleDrag : public Component {
 public:
  /// The circle is being pulled upwards right now.
  bool isDrag = false;
  /// The character that starts "Stretch" when the drag begins (designer-set).
  Ref<GameObject> player;

  /// Begin-drag: "Stretch" on.
  void BeginDragCircleImage();
  /// Drag: follows the finger upwards only, held where it was grabbed and kept whole on the screen;
  /// a finger below that point interrupts the drag.
  void DragCircleImage();
  /// End-drag: no drag any more.
  void EndDragCircleImage();

 private:
  // Finger height above the circle's centre at the press, in pixels.
  float grabOffset_ = 0.0f;
};

}  // namespace dw
