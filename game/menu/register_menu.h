#pragma once
namespace dw {
class TypeRegistry;
/// Registers the pause menu.
void registerMenuTypes(TypeRegistry& registry);
}  // namespace dw
