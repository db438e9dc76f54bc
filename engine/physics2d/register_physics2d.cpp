/*
 * Describes the 2D physics components to the type registry by name, with their member pointers,
 * and adds the physics world to a runtime.
 */
#include "engine/physics2d/register_physics2d.h"

#include "engine/scene/reflect.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"

namespace dw {

void registerPhysics2DTypes(TypeRegistry& registry) {
  registry.add<Collider2D>("Collider2D").field("isTrigger", &Collider2D::isTrigger).field("offset", &Collider2D::offset);
  // The colliders below inherit from this entry, so Collider2D has to be registered before the
  // lookup; the pointer is dereferenced unchecked.
  const TypeInfo& base = *registry.find("Collider2D");
  registry.add<BoxCollider2D>("BoxCollider2D").inherits(base).field("size", &BoxCollider2D::size);
  registry.add<CircleCollider2D>("CircleCollider2D").inherits(base).field("radius", &CircleCollider2D::radius);
  registry.add<PolygonCollider2D>("PolygonCollider2D").inherits(base).field("points", &PolygonCollider2D::points);
  registry.add<Rigidbody2D>("Rigidbody2D")
      .field("isKinematic", &Rigidbody2D::isKinematic)
      .field("gravityScale", &Rigidbody2D::gravityScale)
      .field("velocity", &Rigidbody2D::velocity);
}

void installPhysics2D(Runtime& runtime) {
  // The lookup makes a repeated call harmless: a runtime that already has a Physics2DWorld does
  // not get a second one.
  if (!runtime.find<Physics2DWorld>()) runtime.add<Physics2DWorld>(Phase::Physics);
}

}  // namespace dw
