/*
 * Hands the renderer at most one part: the sibling MeshFilter's mesh after morphing, placed by the
 * object's world matrix; without filter, mesh or triangles it adds nothing.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/mesh_filter.h"
#include "engine/scene/game_object.h"

namespace dw {

void MeshRenderer::collectParts(std::vector<Part>& out) {
  auto* filter = gameObject().getComponent<MeshFilter>();
  if (!filter) return;
  std::shared_ptr<Mesh> mesh = morphed(filter->mesh());
  if (!mesh || mesh->triangles().empty()) return;
  out.push_back({std::move(mesh), transform().localToWorld(), 0, 0});
}

}  // namespace dw
