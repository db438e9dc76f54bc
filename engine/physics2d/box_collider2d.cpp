/*
 * Describes and builds the 2D rectangle; isTrigger is part of the key, so toggling it rebuilds the
 * body.
 */
#include "engine/physics2d/box_collider2d.h"

#include "engine/physics2d/shape_fixture.h"

namespace dw {

Shape2DKey BoxCollider2D::shapeKey(Vec2 scale) const {
  return {size.x * scale.x, size.y * scale.y, offset.x * scale.x, offset.y * scale.y, isTrigger ? 1.0f : 0.0f, 0};
}

void BoxCollider2D::addFixture(b2Body& body, Vec2 scale) const {
  b2PolygonShape box;
  // Size (2, 1) at scale (3, 1) gives half extents (3, 0.5); a zero side becomes 1e-3.
  const Vec2 half = glm::max(glm::abs(size * scale) * 0.5f, Vec2(1e-3f));
  box.SetAsBox(half.x, half.y, b2Vec2(offset.x * scale.x, offset.y * scale.y), 0.0f);
  addShapeFixture(body, box, isTrigger);
}

}  // namespace dw
