/*
 * Turns the points into one Box2D fixture, and into a numeric key that mixes them with scale,
 * offset and the trigger flag.
 */
#include "engine/physics2d/polygon_collider2d.h"

#include "engine/physics2d/shape_fixture.h"

namespace dw {

Shape2DKey PolygonCollider2D::shapeKey(Vec2 scale) const {
  float sum = 0;
  for (const Vec3& p : points) sum += p.x * 3.0f + p.y * 7.0f;
  return {scale.x, scale.y, offset.x, offset.y, sum + float(points.size()), isTrigger ? 1.0f : 0.0f};
}

void PolygonCollider2D::addFixture(b2Body& body, Vec2 scale) const {
  b2Vec2 v[b2_maxPolygonVertices];
  int n = 0;
  for (const Vec3& p : points) {
    // Points past Box2D's vertex limit are dropped, so the fixed array cannot overflow.
    if (n == b2_maxPolygonVertices) break;
    // The offset is added before scaling: x 0.5, offset 1, scale 2 gives 3.
    v[n++].Set((p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y);
  }
  b2PolygonShape poly;
  if (n < 3) return;  // too few points: no shape
  poly.Set(v, n);
  addShapeFixture(body, poly, isTrigger);
}

}  // namespace dw
