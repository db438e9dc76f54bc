#pragma once
// SphereCollider: a sphere.
#include "engine/physics/collider.h"

namespace dw {

/// A sphere of `radius` around `center` (scaled by the largest axis of the world scale).
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  std::string validate() const override;
  ShapeKey shapeKey(Vec3 scale) const override;
  std::span<const std::byte> shapeFields() const override { return fieldBytes(radius, radius); }
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forMovingBody) const override;
};

}  // namespace dw
