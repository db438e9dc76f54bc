#pragma once
// CharacterController: an upright capsule moved by sweeps that slide along what they hit.
#include "engine/physics/collider.h"

namespace dw {

/// Which sides of the capsule touched something during the last move.
enum CollisionFlags : unsigned {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

/// Moves only when told to (move), never by forces; counts as a body for contact events. The capsule
/// never tilts; its `center` turns with the object's heading (yaw), not with pitch or roll.
class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  /// Largest step it climbs without being stopped.
  float stepOffset = 0.3f;
  /// Steepest slope, in degrees, that counts as ground.
  float slopeLimit = 45.0f;
  /// Gap kept between the capsule and what it touches.
  float skinWidth = 0.01f;

  /// Moves by `displacement` (world), sliding along what it hits; returns the sides that touched.
  unsigned move(Vec3 displacement);
  /// The last move touched ground below.
  bool isGrounded() const { return (lastFlags_ & kCollidedBelow) != 0; }
  /// Sides touched by the last move.
  unsigned collisionFlags() const { return lastFlags_; }
  /// Velocity of the last move (displacement / frame time).
  Vec3 velocity() const { return velocity_; }

  std::string validate() const override;
  ShapeKey shapeKey(Vec3 scale) const override;
  std::span<const std::byte> shapeFields() const override { return fieldBytes(radius, height); }
  std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forMovingBody) const override;
  bool isController() const override { return true; }

 private:
  unsigned lastFlags_ = kCollidedNone;
  Vec3 velocity_{0};
};

}  // namespace dw
