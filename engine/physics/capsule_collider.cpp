/*
 * Checks a capsule's values and builds its Bullet shape from the same scaled radius and height
 * that serve as its change key.
 */
#include "engine/physics/capsule_collider.h"

#include <btBulletCollisionCommon.h>

namespace dw {

std::string CapsuleCollider::validate() const {
  // Written as a negation so that NaN is rejected too.
  if (!(radius > 0)) return "radius must be positive";
  if (height < 0) return "height must not be negative";
  return Collider::validate();
}

ShapeKey CapsuleCollider::shapeKey(Vec3 scale) const {
  const int axis = static_cast<int>(direction);
  const float along = scale[axis];
  // The other two axes wrap around: for Y (1) they are Z (2) and X (0). The larger scale sets the
  // radius.
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  return {radius * across, height * along, float(axis), 0, 0, 0, 0, 0};
}

// Height 2 with radius 0.5 leaves a straight part of 1; a height below twice the radius leaves 0,
// a sphere.
std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(Vec3 scale, bool) const {
  const ShapeKey k = shapeKey(scale);
  const float r = std::max(k[0], 1e-4f);
  // The height includes both caps; the shape wants the straight part only.
  const float straight = std::max(0.0f, k[1] - 2 * r);
  switch (direction) {
    case CapsuleAxis::X: return std::make_unique<btCapsuleShapeX>(r, straight);
    case CapsuleAxis::Z: return std::make_unique<btCapsuleShapeZ>(r, straight);
    case CapsuleAxis::Y: break;
  }
  return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace dw
