#pragma once
// BoxCollider2D: a rectangle.
#include "engine/physics2d/collider2d.h"

namespace dw {

/// A rectangle of `size` around `offset`.
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1};
  Shape2DKey shapeKey(Vec2 scale) const override;
  void addFixture(b2Body& body, Vec2 scale) const override;
};

}  // namespace dw
