#pragma once
// Registers every component of the game with the engine's type registry.
namespace dw {
class TypeRegistry;
/// Called once at start-up, after the engine's own types.
void registerGameTypes(TypeRegistry& registry);
}  // namespace dw
