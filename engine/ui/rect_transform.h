#pragma once
// RectTransform: the rectangle of a UI element, placed by anchors in its parent's rectangle.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_rect.h"

namespace dw {

/// The rectangle of a UI element. Placement rules:
/// - The anchors (fractions of the parent's rectangle, 0..1) give a reference point: the anchor box
///   blended by the pivot. The element's pivot sits at that point plus the anchored position.
/// - The anchored position IS the x and y of the object's Transform local position; the anchor
///   reference point goes into the Transform's layout offset. A local-position tween therefore moves
///   the element relative to its anchors, and local scale and rotation act about the pivot.
/// - Size = (anchorMax - anchorMin) * parent size + sizeDelta, in the parent's units.
/// - Under a root canvas, world positions are screen pixels, so transform().position() of an element
///   is its pivot in screen pixels and setPosition() with a pointer position puts it under the pointer.
/// The layout offset is refreshed every frame by the event system, when the element is created, and
/// by every rectangle query below; after changing anchors or sizes by hand, call applyLayout().
class RectTransform : public Component {
 public:
  /// Lower-left anchor, as a fraction of the parent's rectangle.
  Vec2 anchorMin{0.5f, 0.5f};
  /// Upper-right anchor.
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of the rectangle that the position refers to and that scale and rotation keep fixed.
  Vec2 pivot{0.5f, 0.5f};
  /// Size beyond the anchor box, in the parent's units (the size itself for point anchors).
  Vec2 sizeDelta{100, 100};

  /// Offset of the pivot from the anchor reference point (the Transform's local x and y).
  Vec2 anchoredPosition() const;
  /// Moves the element; keeps the local z.
  void setAnchoredPosition(Vec2 position);
  /// Width and height in the parent's units.
  Vec2 size() const;
  /// The rectangle around the pivot in the element's own units.
  UiRect rect() const;
  /// Bounds of the element in canvas units, relative to its root canvas's centre.
  UiRect canvasRect() const;
  /// Bounds of the element in screen pixels (origin lower-left, y up).
  UiRect screenRect() const;
  /// The pivot in screen pixels.
  Vec2 screenPosition() const;
  /// Moves the element so that its pivot lands on a screen pixel position.
  void setScreenPosition(Vec2 pixel);
  /// Recomputes the layout offset from the parent's rectangle (only this element).
  void applyLayout() const;
  /// The rectangle around the pivot for a parent of `parentSize` (not for a root canvas's element).
  UiRect rectIn(Vec2 parentSize) const;
  /// applyLayout() with the parent's rectangle already known (not for a root canvas's element).
  void applyLayoutIn(const UiRect& parentRect) const;
  /// The layout offset that applyLayoutIn(parentRect) gives the Transform.
  Vec3 layoutOffsetIn(const UiRect& parentRect) const;

  void awake() override;
};

// Inline: the layout pass calls these for every element every frame.
inline UiRect RectTransform::rectIn(Vec2 parentSize) const {
  const Vec2 s = (anchorMax - anchorMin) * parentSize + sizeDelta;
  return {-pivot * s, (Vec2(1) - pivot) * s};
}

inline Vec3 RectTransform::layoutOffsetIn(const UiRect& parentRect) const {
  const Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  const Vec2 reference = parentRect.min + parentRect.size() * anchor;
  return Vec3(reference.x, reference.y, 0.0f);
}

inline void RectTransform::applyLayoutIn(const UiRect& parentRect) const {
  transform().setLayoutOffset(layoutOffsetIn(parentRect));
}

}  // namespace dw
