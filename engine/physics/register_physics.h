#pragma once
// Registration of the 3D physics component types and subsystems.
namespace dw {

class TypeRegistry;
class Runtime;

/// Registers Rigidbody, the colliders and the character controller.
void registerPhysicsTypes(TypeRegistry& registry);
/// Adds the physics world (Phase::Physics) and the collider pointer (Phase::Input) to a runtime;
/// add the Input subsystem first.
void installPhysics(Runtime& runtime);

}  // namespace dw
