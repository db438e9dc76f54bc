#pragma once
// An axis-aligned rectangle, used for UI element rectangles in local, canvas and screen units.
#include "engine/core/math.h"

namespace dw {

/// Axis-aligned rectangle from `min` (lower-left) to `max` (upper-right).
struct UiRect {
  Vec2 min{0};
  Vec2 max{0};
  /// Width and height.
  Vec2 size() const { return max - min; }
  /// Middle point.
  Vec2 center() const { return (min + max) * 0.5f; }
  /// True when `p` lies inside or on the border.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const UiRect&) const = default;
};

}  // namespace dw
