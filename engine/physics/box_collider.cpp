/*
 * Checks a box's size and turns it, with the world scale, into a change key and a Bullet shape.
 */
#include "engine/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

namespace dw {

std::string BoxCollider::validate() const {
  if (size.x < 0 || size.y < 0 || size.z < 0) return "size must not be negative";
  return Collider::validate();
}

ShapeKey BoxCollider::shapeKey(Vec3 scale) const {
  const Vec3 s = glm::abs(size) * scale;
  return {s.x, s.y, s.z, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(Vec3 scale, bool) const {
  // Bullet takes half extents: size 2 at scale 3 gives 3. The minimum keeps a flat box from having
  // zero thickness.
  const Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // Bullet's margin lies inside the box, so it may not exceed the thinnest half extent.
  box->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z))));
  return box;
}

}  // namespace dw
