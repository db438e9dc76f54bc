/*
 * Makes the 3D physics components known to the type registry by name, with the fields each one
 * exposes, and adds the physics subsystems to a runtime. The concrete collider types build on one
 * shared base entry, so that entry has to be registered before them. The two functions are
 * independent and do not call each other.
 */
#include "engine/physics/register_physics.h"

#include "engine/scene/reflect.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider_pointer.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace dw {

void registerPhysicsTypes(TypeRegistry& registry) {
  registry.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("freezePositionX", &Rigidbody::freezePositionX)
      .field("freezePositionY", &Rigidbody::freezePositionY)
      .field("freezePositionZ", &Rigidbody::freezePositionZ)
      .field("freezeRotationX", &Rigidbody::freezeRotationX)
      .field("freezeRotationY", &Rigidbody::freezeRotationY)
      .field("freezeRotationZ", &Rigidbody::freezeRotationZ);
  // The lambda registers the base type first and then looks it up, so the reference is ready for
  // the inherits() calls below. The lookup string has to match the name just registered, since the
  // result is dereferenced at once.
  const TypeInfo& collider = *[&] {
    registry.add<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
    return registry.find("Collider");
  }();
  registry.add<BoxCollider>("BoxCollider").inherits(collider).field("size", &BoxCollider::size);
  registry.add<SphereCollider>("SphereCollider").inherits(collider).field("radius", &SphereCollider::radius);
  registry.add<CapsuleCollider>("CapsuleCollider")
      .inherits(collider)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .enumField("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
  registry.add<MeshCollider>("MeshCollider")
      .inherits(collider)
      .field("convex", &MeshCollider::convex)
      .field("primitive", &MeshCollider::primitive)
      .field("vertices", &MeshCollider::vertices)
      .field("triangles", &MeshCollider::triangles);
  // The controller builds on the collider entry too, so its own fields come on top of isTrigger,
  // center, friction and bounciness.
  registry.add<CharacterController>("CharacterController")
      .inherits(collider)
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("skinWidth", &CharacterController::skinWidth);
}

// Each subsystem is added only if the runtime has none of that type yet, so a second call changes
// nothing and a world installed earlier is kept.
void installPhysics(Runtime& runtime) {
  if (!runtime.find<PhysicsWorld>()) runtime.add<PhysicsWorld>(Phase::Physics);
  if (!runtime.find<ColliderPointer>()) runtime.add<ColliderPointer>(Phase::Input);
}

}  // namespace dw
