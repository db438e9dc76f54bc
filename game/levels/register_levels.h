#pragma once
// Registers the components of every level; one function per level.
namespace dw {
class TypeRegistry;
void registerLevelTypes(TypeRegistry& registry);
void registerK9Level1Types(TypeRegistry& registry);
}  // namespace dw
