#pragma once
// Uploading meshes to the GPU and drawing them (renderer internals).
#include <cstddef>

#include "engine/render/mesh.h"

namespace dw {

/// Generation of the current GL context; GPU copies made under another generation are remade.
std::uint64_t glContextGeneration();
/// Starts a new generation (a new context was made current).
void newGlContextGeneration();
/// Makes sure the GPU copy of `mesh` is current and binds its vertex array, its per-instance
/// attributes reading `instanceBuffer` from record `first` on; returns the index count.
int bindMesh(const Mesh& mesh, unsigned instanceBuffer, std::size_t first);
/// Like bindMesh for depth-only drawing: binds a vertex array of positions with shared corners.
int bindDepthMesh(const Mesh& mesh, unsigned instanceBuffer, std::size_t first);
/// A new buffer for per-instance records (InstanceData), the only kind bindMesh's vertex arrays read.
unsigned makeInstanceBuffer();
/// Frees the GL names of a GPU copy if they belong to the current context.
void releaseGpuMesh(GpuMesh& gpu);

/// Vertex attribute locations shared by every shader; 4 and up are per instance.
enum VertexAttribute : unsigned {
  kAttrPosition = 0, kAttrNormal = 1, kAttrColor = 2, kAttrUv = 3,
  kAttrModel = 4,          // four columns: 4..7
  kAttrNormalMatrix = 8,   // three columns: 8..10
  kAttrTint = 11,
  kAttrRim = 12,
};

/// One copy of a mesh in an instanced draw: placement, normal matrix, material colour and rim.
struct InstanceData {
  float model[16];
  float normal[9];
  float tint[4];
  float rim;
};

}  // namespace dw
