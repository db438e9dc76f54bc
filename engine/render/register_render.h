#pragma once
// Registers the renderer's component types (cameras, mesh renderers, lights, outlines, particles).
namespace dw {
class TypeRegistry;
/// Called by registerEngineTypes.
void registerRenderTypes(TypeRegistry& registry);
}  // namespace dw
