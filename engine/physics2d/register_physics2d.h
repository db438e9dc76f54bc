#pragma once
// Registration of the 2D physics component types.
namespace dw {

class TypeRegistry;
class Runtime;

/// Registers the 2D colliders and Rigidbody2D.
void registerPhysics2DTypes(TypeRegistry& registry);
/// Adds the 2D physics world to a runtime (Phase::Physics).
void installPhysics2D(Runtime& runtime);

}  // namespace dw
