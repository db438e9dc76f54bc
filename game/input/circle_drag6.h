#pragma once
// CircleDrag6: a UI circle that follows the finger freely while dragged; the level polls isDrag.
#include "engine/scene/component.h"

namespace dw {

/// Its handlers are bound to the circle image's drag and end-drag events.
class CircleDrag6 : public Component {
 public:
  /// A drag of the circle is in progress.
  bool isDrag = false;

  /// Drag: the circle jumps to the pointer.
  void DragCircle();
  /// End-drag: no drag any more.
  void EndDragCircle();
};

}  // namespace dw
