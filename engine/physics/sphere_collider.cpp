/*
 * Builds a Bullet sphere whose radius follows the largest scale axis: 0.5 at scale (1, 3, 2) gives
 * 1.5.
 */
#include "engine/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

namespace dw {

std::string SphereCollider::validate() const {
  // Written as a negation so that NaN is rejected too.
  if (!(radius > 0)) return "radius must be positive";
  return Collider::validate();
}

ShapeKey SphereCollider::shapeKey(Vec3 scale) const {
  return {radius * std::max(scale.x, std::max(scale.y, scale.z)), 0, 0, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(Vec3 scale, bool) const {
  return std::make_unique<btSphereShape>(std::max(shapeKey(scale)[0], 1e-4f));
}

}  // namespace dw
