/*
 * Builds a flat, see-through fan in front of an object and hangs it on the scene's Dog_Police.
 * ToDrawSectorSolid() computes the centre and the rim, and CreateMesh() joins them into triangles
 * and puts the mesh on a single object that is created once and then reused. It is drawn at start
 * and again on a key press.
 */
#include "game/util/draw_sector_solid.h"

#include <cstdint>
#include <memory>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {

// These three are static, so all instances share one fan and the latest drawing replaces the one
// before.
Ref<GameObject> DrawSectorSolid::go;
Ref<MeshFilter> DrawSectorSolid::mf;
Ref<MeshRenderer> DrawSectorSolid::mr;

void DrawSectorSolid::start() { ToDrawSectorSolid(transform(), transform().position(), kAngle, kRadius); }

void DrawSectorSolid::update() {
  // A development shortcut: rebuild around the local position.
  if (Runtime::current().get<Input>().keyPressed("A")) {
    ToDrawSectorSolid(transform(), transform().localPosition(), kAngle, kRadius);
  }
}

void DrawSectorSolid::ToDrawSectorSolid(const Transform& t, Vec3 center, float angle, float radius) {
  const Vec3 f = t.forward();
  std::vector<Vec3> vertices;
  vertices.reserve(kRimVertices + 1);
  vertices.push_back(center);
  for (int i = 0; i < kRimVertices; ++i) {
    // Each step is a hundredth of the angle, starting half the angle to one side: for 60 degrees,
    // i = 0 gives -30 and i = 50 gives 0, straight along forward.
    const float theta = angle / 100.0f * static_cast<float>(i) - angle / 2.0f;
    vertices.push_back(center + radius * (math::angleAxis(theta, math::kUp) * f));
  }
  CreateMesh(vertices);
}

GameObject* DrawSectorSolid::CreateMesh(const std::vector<Vec3>& vertices) {
  const std::size_t n = vertices.size();
  std::vector<std::uint32_t> triangles;
  // The test keeps the unsigned n - 2 from wrapping round when there are fewer than two vertices.
  if (n >= 3) triangles.reserve(3 * (n - 2));
  for (std::size_t k = 2; k < n; ++k) {
    // Each triangle joins the centre, vertex 0, to two neighbouring rim vertices: four vertices
    // give (0, 1, 2) and (0, 2, 3).
    triangles.push_back(0);
    triangles.push_back(static_cast<std::uint32_t>(k - 1));
    triangles.push_back(static_cast<std::uint32_t>(k));
  }
  std::shared_ptr<Mesh> mesh = Mesh::fromTriangles(vertices, std::move(triangles));
  mesh->name = "sector";
  mesh->doubleSided = true;

  Scene& scene = Runtime::current().scene();
  // The references outlive a scene, so the fan is created anew once any of its parts has been
  // destroyed.
  if (!go.alive() || !mf.alive() || !mr.alive()) {
    GameObject* object = scene.createObject("mesh");
    object->transform().setPosition(Vec3(0.0f, 0.1f, 0.0f));
    go.reset(object);
    mf.reset(object->addComponent<MeshFilter>());
    MeshRenderer* renderer = object->addComponent<MeshRenderer>();
    // See-through, so the ground shows beneath and a level can tint it; no shadow of its own.
    renderer->shading = Shading::Transparent;
    renderer->color = kTint;
    renderer->castShadows = false;
    mr.reset(renderer);
  }
  mf->setMesh(std::move(mesh));
  // Looked up on each call; without that object the fan is still updated and returned, and its
  // parent is left alone.
  if (GameObject* dog = scene.find("Dog_Police")) {
    go->setParent(dog, true);
  } else {
    log::warn("the sector fan needs an object named Dog_Police");
  }
  return go.get();
}

}  // namespace dw
