#pragma once
// Registers the engine's own component types (cameras, colliders, UI elements, animators, ...).
namespace dw {
class TypeRegistry;
/// Called once at start-up, before the game's types.
void registerEngineTypes(TypeRegistry& registry);
}  // namespace dw
