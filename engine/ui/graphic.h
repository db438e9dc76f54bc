#pragma once
// Graphic: the base of drawn UI elements (images, texts): colour and whether it catches the pointer.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace dw {

/// Something the renderer draws on a canvas over its object's rectangle.
class Graphic : public Component {
 public:
  /// Tint (images) or text colour.
  Color color{1, 1, 1, 1};
  /// When true the element catches pointer presses and counts for "the pointer is over UI"; a fully
  /// transparent graphic still catches them.
  bool raycastTarget = true;

  /// Catches the pointer now: a raycast target, enabled, on an active object.
  bool isRaycastable() const { return raycastTarget && isActiveAndEnabled(); }
  /// True when screen pixel `pixel` lies on the element's rectangle.
  bool contains(Vec2 pixel) const;
  /// The element's rectangle in screen pixels.
  UiRect screenRect() const;
};

}  // namespace dw
