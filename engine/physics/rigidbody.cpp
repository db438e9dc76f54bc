/*
 * Forwards a rigid body's velocities and forces to the physics world while it belongs to one, and
 * falls back to the stored velocities otherwise. Enabling asks the runtime's world, if there is
 * one, to add the body; disabling or destruction removes it.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"

namespace dw {

Rigidbody::~Rigidbody() {
  if (world_) world_->removeBody(*this);
}

Vec3 Rigidbody::velocity() const { return world_ ? world_->bodyVelocity(*this) : velocity_; }

void Rigidbody::setVelocity(Vec3 v) {
  if (isKinematic) return;
  velocity_ = v;
  if (world_) world_->setBodyVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const { return world_ ? world_->bodyAngularVelocity(*this) : angularVelocity_; }

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (isKinematic) return;
  angularVelocity_ = w;
  if (world_) world_->setBodyAngularVelocity(*this, w);
}

// Outside a world the force is dropped, not stored for later.
void Rigidbody::addForce(Vec3 force) {
  if (world_) world_->addBodyForce(*this, force);
}

void Rigidbody::onEnable() {
  Runtime* rt = scene().runtime();
  if (PhysicsWorld* w = rt ? rt->find<PhysicsWorld>() : nullptr) w->addBody(*this);
}

void Rigidbody::onDisable() {
  if (world_) world_->removeBody(*this);
}

}  // namespace dw
