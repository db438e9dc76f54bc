/*
 * Scales a cube primitive to the starting size and stores, per vertex, the sideways shift that
 * takes it to full width. Without a MeshFilter or a cube the object is left unchanged.
 */
#include "game/levels/k9/level2/swelling_barrier_mesh.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/game_object.h"

namespace dw {

void SwellingBarrierMesh::awake() {
  auto* filter = getComponent<MeshFilter>();
  const auto cube = Mesh::primitive(PrimitiveShape::Cube);
  if (!filter || !cube) return;
  std::vector<Vec3> vertices;
  std::vector<Vec3> widen;
  vertices.reserve(cube->vertices().size());
  widen.reserve(cube->vertices().size());
  // Each side takes half the growth: with the default sizes (8.945091 - 2.445091) / 2 = 3.25, so
  // vertices at positive x shift by +3.25 and the rest by -3.25.
  const float halfGrowth = (fullWidth - baseSize.x) * 0.5f;
  for (const Vec3& v : cube->vertices()) {
    vertices.push_back(v * baseSize);
    widen.push_back(Vec3(v.x > 0 ? halfGrowth : -halfGrowth, 0, 0));
  }
  auto mesh = Mesh::fromTriangles(std::move(vertices), cube->triangles(), cube->normals());
  mesh->name = "SwellingBarrier";
  mesh->addBlendShape("Widen", std::move(widen));
  filter->setMesh(std::move(mesh));
}

}  // namespace dw
