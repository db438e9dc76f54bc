#pragma once
// BoxCollider: an oriented box.
#include "engine/physics/collider.h"

namespace dw {

/// A box of `size` around `center`, in the object's axes.
class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  std::string validate() const override;
  ShapeKey shapeKey(Vec3 scale) const override;
  std::span<const std::byte> shapeFields() const override { return fieldBytes(size, size); }
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forMovingBody) const override;
};

}  // namespace dw
