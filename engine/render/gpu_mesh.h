#pragma once
// Uploading meshes to the GPU and drawing them (renderer internals).
#include "engine/render/mesh.h"

namespace dw {

/// Generation of the current GL context; GPU copies made under another generation are remade.
std::uint64_t glContextGeneration();
/// Starts a new generation (a new context was made current).
void newGlContextGeneration();
/// Makes sure the GPU copy of `mesh` is current and binds its vertex array; returns the index count.
int bindMesh(const Mesh& mesh);
/// Frees the GL names of a GPU copy if they belong to the current context.
void releaseGpuMesh(GpuMesh& gpu);

/// Vertex attribute locations shared by every shader.
enum VertexAttribute : unsigned { kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrUv = 3 };

}  // namespace dw
