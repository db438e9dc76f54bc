/*
 * Describes and builds the 2D circle, keyed on its scaled radius and offset and on isTrigger.
 */
#include "engine/physics2d/circle_collider2d.h"

#include <algorithm>

#include "engine/physics2d/shape_fixture.h"

namespace dw {

Shape2DKey CircleCollider2D::shapeKey(Vec2 scale) const {
  return {radius * std::max(scale.x, scale.y), offset.x * scale.x, offset.y * scale.y, isTrigger ? 1.0f : 0.0f, 0, 0};
}

void CircleCollider2D::addFixture(b2Body& body, Vec2 scale) const {
  b2CircleShape circle;
  // Radius 0.5 at scale (2, 3) gives 1.5; anything below 1e-3 is raised to it.
  circle.m_radius = std::max(radius * std::max(scale.x, scale.y), 1e-3f);
  circle.m_p.Set(offset.x * scale.x, offset.y * scale.y);
  addShapeFixture(body, circle, isTrigger);
}

}  // namespace dw
