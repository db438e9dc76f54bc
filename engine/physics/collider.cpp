/*
 * Ties a collider's life to the physics world: enabling adds it, disabling or destroying removes
 * it. The world is looked up through the scene's runtime only when enabling; removal uses the
 * stored world_. The small accessors of Collision and RaycastHit are defined here too.
 */
#include "engine/physics/collider.h"

#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace dw {

namespace {
// Gives nullptr when the scene has no runtime or the runtime has no physics world; onEnable then
// adds nothing.
PhysicsWorld* worldOf(Component& c) {
  Runtime* rt = c.scene().runtime();
  return rt ? rt->find<PhysicsWorld>() : nullptr;
}
}  // namespace

Collider::~Collider() {
  if (world_) world_->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // The search starts at the collider's own object, so a body there wins over one on a parent.
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    if (Rigidbody* rb = o->getComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

Vec3 Collider::worldCenter() const { return transform().transformPoint(center); }

std::string Collider::validate() const {
  if (friction < 0) return "friction must not be negative";
  if (bounciness < 0 || bounciness > 1) return "bounciness must be between 0 and 1";
  return {};
}

void Collider::onEnable() {
  if (PhysicsWorld* w = worldOf(*this)) w->addCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

Transform& Collision::transform() const { return gameObject->transform(); }
const std::string& Collision::name() const { return gameObject->name(); }
const std::string& Collision::tag() const { return gameObject->tag(); }

// These three follow the collider pointer unchecked, so call them only on a hit that has one.
GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }
Rigidbody* RaycastHit::rigidbody() const { return collider->attachedRigidbody(); }

}  // namespace dw
