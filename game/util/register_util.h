#pragma once
// Registers the shared utilities: toolkit, sector mesh, x-ray scan and screenshot tools.
namespace dw {
class TypeRegistry;
void registerUtilTypes(TypeRegistry& registry);
}  // namespace dw
