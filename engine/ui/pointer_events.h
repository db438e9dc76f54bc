#pragma once
// PointerEvents: receives pointer down / up and begin-drag / drag / end-drag for its element.
#include "engine/core/action.h"
#include "engine/scene/reflect.h"
#include "engine/scene/component.h"

namespace dw {

/// Put on a UI element (or a parent of its graphics) to hear about presses and drags on it. Each
/// event calls its template bindings, then its code listeners. Handlers read the pointer position,
/// movement and press position from EventSystem::pointer().
class PointerEvents : public Component {
 public:
  EventBindings onPointerDown;
  EventBindings onPointerUp;
  EventBindings onBeginDrag;
  EventBindings onDrag;
  EventBindings onEndDrag;
  Action<> pointerDownAction;
  Action<> pointerUpAction;
  Action<> beginDragAction;
  Action<> dragAction;
  Action<> endDragAction;
};

}  // namespace dw
