#pragma once
// CircleCollider2D: a circle.
#include "engine/physics2d/collider2d.h"

namespace dw {

/// A circle of `radius` around `offset` (scaled by the larger of x and y).
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  Shape2DKey shapeKey(Vec2 scale) const override;
  void addFixture(b2Body& body, Vec2 scale) const override;
};

}  // namespace dw
