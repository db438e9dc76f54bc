#pragma once
// Registers the game core's components: managers, panels and the dog choice.
namespace dw {
class TypeRegistry;
void registerCoreTypes(TypeRegistry& registry);
}  // namespace dw
