#pragma once
// The result of a ray or sweep query.
#include "engine/core/math.h"

namespace dw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One hit of a query; `collider` is nullptr when nothing was hit.
struct RaycastHit {
  Collider* collider = nullptr;
  /// Point of impact and surface normal, in world space (zero for a sweep that starts inside).
  Vec3 point{0};
  Vec3 normal{0};
  /// Distance along the query direction from its origin.
  float distance = 0.0f;

  explicit operator bool() const { return collider != nullptr; }
  /// The hit collider's object and transform (the collider must be set).
  GameObject& gameObject() const;
  Transform& transform() const;
  /// The rigid body the collider belongs to, or nullptr.
  Rigidbody* rigidbody() const;
};

}  // namespace dw
