#pragma once
// Rigidbody: makes an object (and the colliders at or below it) a simulated body.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class PhysicsWorld;
struct BodyState;

/// A dynamic body moved by the simulation (its pose is written back to the transform after each step),
/// or, when kinematic, a body that follows its transform and pushes dynamic bodies.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  /// Linear and angular drag, per second.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  /// Freezes movement or rotation along world axes.
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

  ~Rigidbody() override;

  /// Linear velocity (world). Writing it drives the body in the following steps; a kinematic body
  /// ignores it.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  /// Angular velocity in radians per second (world).
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  /// Adds an impulse-free force for the next step (world, newtons).
  void addForce(Vec3 force);
  /// Freezes or frees every rotation axis.
  void setFreezeRotation(bool frozen) { freezeRotationX = freezeRotationY = freezeRotationZ = frozen; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  BodyState* state_ = nullptr;
  Vec3 velocity_{0};         // kept while the body is not in a world
  Vec3 angularVelocity_{0};
};

}  // namespace dw
