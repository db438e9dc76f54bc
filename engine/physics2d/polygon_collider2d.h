#pragma once
// PolygonCollider2D: a convex polygon.
#include <vector>

#include "engine/physics2d/collider2d.h"

namespace dw {

/// A convex polygon of up to 8 points (x, y; z is ignored), relative to `offset`.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec3> points{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  Shape2DKey shapeKey(Vec2 scale) const override;
  void addFixture(b2Body& body, Vec2 scale) const override;
};

}  // namespace dw
