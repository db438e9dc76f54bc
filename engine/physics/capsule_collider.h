#pragma once
// CapsuleCollider: a capsule along one local axis.
#include "engine/physics/collider.h"

namespace dw {

/// Local axis of a capsule.
enum class CapsuleAxis { X, Y, Z };

/// A capsule of `radius` and total `height` (ends included) along `direction`.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  CapsuleAxis direction = CapsuleAxis::Y;
  std::string validate() const override;
  ShapeKey shapeKey(Vec3 scale) const override;
  std::span<const std::byte> shapeFields() const override { return fieldBytes(radius, direction); }
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forMovingBody) const override;
};

}  // namespace dw
