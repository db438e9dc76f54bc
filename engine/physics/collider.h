#pragma once
// Collider: the shape of an object in the 3D physics world. Derived types give the shape.
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"

class btCollisionShape;

namespace dw {

class PhysicsWorld;
class Rigidbody;
struct ColliderState;

/// Numbers that fully describe a shape at a given world scale; a change rebuilds the shape.
using ShapeKey = std::array<float, 8>;

/// Base of every 3D collider. A collider belongs to the nearest rigid body at or above its object;
/// without one it is moved only by its transform. Its layer is its object's layer.
class Collider : public Component {
 public:
  /// Reports overlaps instead of colliding.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space.
  Vec3 center{0};
  /// Surface friction and bounciness (restitution).
  float friction = 0.6f;
  float bounciness = 0.0f;

  ~Collider() override;

  /// The rigid body this collider belongs to (nearest at or above its object), or nullptr.
  Rigidbody* attachedRigidbody() const;
  /// World-space centre of the shape.
  Vec3 worldCenter() const;
  /// What is wrong with the designer values ("" when nothing is).
  virtual std::string validate() const;

  /// Numbers that describe the shape at world scale `scale` (for change detection).
  virtual ShapeKey shapeKey(Vec3 scale) const = 0;
  /// The collider's own fields that `shapeKey` reads besides the scale, when they lie side by side
  /// (at most 16 bytes): while their bytes and the scale stay the same, the world need not ask
  /// `shapeKey` each step. Empty: ask every step.
  virtual std::span<const std::byte> shapeFields() const { return {}; }
  /// Builds the Bullet shape at world scale `scale`; `forMovingBody` asks for a convex shape.
  virtual std::unique_ptr<btCollisionShape> createShape(Vec3 scale, bool forMovingBody) const = 0;
  /// True for the character controller, which moves by sweeps and counts as a body.
  virtual bool isController() const { return false; }

  void onEnable() override;
  void onDisable() override;

 protected:
  /// The bytes from field `first` to field `last`, both included (for shapeFields).
  template <typename A, typename B>
  static std::span<const std::byte> fieldBytes(const A& first, const B& last) {
    const auto* begin = reinterpret_cast<const std::byte*>(&first);
    return {begin, static_cast<std::size_t>(reinterpret_cast<const std::byte*>(&last) + sizeof(B) - begin)};
  }
  /// The world this collider is in, or nullptr.
  PhysicsWorld* world() const { return world_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderState* state_ = nullptr;
};

}  // namespace dw
