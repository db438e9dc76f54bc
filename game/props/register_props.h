#pragma once
// Registers the prop motion behaviours.
namespace dw {
class TypeRegistry;
void registerPropsTypes(TypeRegistry& registry);
}  // namespace dw
