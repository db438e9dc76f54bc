#pragma once
// What a contact handler is told about the other side of a collision.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace dw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point of contact, in world space; the normal points from the other collider towards this one.
struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  /// Negative when the shapes overlap.
  float separation = 0.0f;
};

/// The other side of a contact, as seen by the receiving object.
struct Collision {
  /// The other collider (still readable in an exit event even if it was destroyed).
  Collider* collider = nullptr;
  /// The other collider's object.
  GameObject* gameObject = nullptr;
  /// The rigid body the other collider belongs to, or nullptr.
  Rigidbody* rigidbody = nullptr;
  /// Velocity of the other side relative to this one.
  Vec3 relativeVelocity{0};
  /// Contact points (empty in exit events).
  std::vector<ContactPoint> contacts;

  /// The other object's transform.
  Transform& transform() const;
  /// The other object's name and tag.
  const std::string& name() const;
  const std::string& tag() const;
};

}  // namespace dw
