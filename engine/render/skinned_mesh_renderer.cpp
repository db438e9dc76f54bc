/*
 * Turns the meshes below a root object into one list of parts, and keeps the blend-shape weights
 * and slot materials that go with them. Weights set here go to a BlendShapes component when the
 * object has one, otherwise to the renderer's own list. Both mesh walks leave out objects that
 * have their own MeshRenderer.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/anim/blend_shapes.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace dw {

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
  if (index < 0) return;
  if (auto* shapes = gameObject().getComponent<BlendShapes>()) return shapes->setWeight(index, weight);
  const auto i = static_cast<std::size_t>(index);
  // Skipped targets start at zero: setting index 3 on an empty list makes four entries, the first
  // three 0.
  if (blendShapeWeights.size() <= i) blendShapeWeights.resize(i + 1, 0.0f);
  blendShapeWeights[i] = weight;
}

float SkinnedMeshRenderer::blendShapeWeight(int index) const {
  if (auto* shapes = gameObject().getComponent<BlendShapes>()) return shapes->weight(index);
  if (index < 0 || static_cast<std::size_t>(index) >= blendShapeWeights.size()) return 0.0f;
  return blendShapeWeights[static_cast<std::size_t>(index)];
}

std::vector<std::shared_ptr<Material>> SkinnedMeshRenderer::defaultMaterials() const {
  if (partColors.empty()) return Renderer::defaultMaterials();
  std::vector<std::shared_ptr<Material>> out;
  // The order is kept, so material index 2 gets partColors[2]; alpha comes from the renderer's own
  // color.
  for (const Vec3& c : partColors) out.push_back(sharedFor("", shading, {c.x, c.y, c.z, color.a}, renderQueue));
  return out;
}

const std::vector<float>* SkinnedMeshRenderer::blendShapeWeightsInUse() const {
  if (const auto* fromAnimator = Renderer::blendShapeWeightsInUse()) return fromAnimator;
  return &blendShapeWeights;
}

void SkinnedMeshRenderer::collectParts(std::vector<Part>& out) {
  GameObject* root = rootBone.get() ? rootBone.get() : &gameObject();
  int slot = 0;
  for (MeshFilter* f : root->getComponentsInChildren<MeshFilter>()) {
    // A part with its own renderer is drawn by that renderer.
    if (f->gameObject().getComponent<MeshRenderer>()) continue;
    std::shared_ptr<Mesh> mesh = f->mesh();
    if (!mesh) continue;
    // A negative material index is raised to 0 before the cast, which would otherwise wrap it to a
    // huge value. Skipped filters use up no slot number.
    out.push_back({morphed(mesh), f->transform().localToWorld(), static_cast<std::size_t>(std::max(0, f->materialIndex)), ++slot});
  }
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::sharedMesh() {
  GameObject* root = rootBone.get() ? rootBone.get() : &gameObject();
  for (MeshFilter* f : root->getComponentsInChildren<MeshFilter>(true)) {
    if (f->gameObject().getComponent<MeshRenderer>()) continue;
    if (auto m = f->mesh()) return m;
  }
  return nullptr;
}

}  // namespace dw
