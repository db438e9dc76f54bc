/*
 * Gives each renderer its material slots and its blend-shaped meshes. Slots fill on first need
 * from the template values and may be shared between renderers, until a caller asks for its own
 * instance and the slot is cloned. Enabling and disabling move the renderer in and out of its
 * scene's draw list.
 */
#include "engine/render/renderer.h"

#include <map>

#include "engine/anim/blend_shapes.h"
#include "engine/render/scene_renderers.h"
#include "engine/scene/game_object.h"
#include <tuple>

namespace dw {

std::shared_ptr<Material> Renderer::sharedFor(const std::string& name, Shading shading, Color color, int queue) {
  using Key = std::tuple<std::string, int, float, float, float, float, int>;
  // Weak entries let a material die with its last user; the next request for that key then makes a
  // new one.
  static std::map<Key, std::weak_ptr<Material>> cache;
  // A name alone decides the key: if "wall" was first made red, a later "wall" asking for blue
  // gets the red one while it lives.
  const Key key = name.empty() ? Key{"", static_cast<int>(shading), color.r, color.g, color.b, color.a, queue}
                               : Key{name, 0, 0.f, 0.f, 0.f, 0.f, 0};
  if (auto m = cache[key].lock()) return m;
  auto m = std::make_shared<Material>(shading, color);
  m->name = name;
  m->setRenderQueue(queue);
  cache[key] = m;
  return m;
}

std::vector<std::shared_ptr<Material>> Renderer::defaultMaterials() const {
  return {sharedFor(materialName, shading, color, renderQueue)};
}

// Afterwards there is at least one slot, which the size() - 1 clamps rely on. With two slots,
// index 5 gives slot 1.
void Renderer::ensureMaterials() const {
  if (materials_.empty()) materials_ = defaultMaterials();
  if (materials_.empty()) materials_.push_back(std::make_shared<Material>());
}

std::shared_ptr<Material> Renderer::sharedMaterialAt(std::size_t index) const {
  ensureMaterials();
  return materials_[std::min(index, materials_.size() - 1)];
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  ensureMaterials();
  materials_[0] = material ? std::move(material) : std::make_shared<Material>();
  // Clearing the flag makes the next materialAt(0) clone the new material instead of changing the
  // shared one.
  if (!own_.empty()) own_[0] = false;
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  own_.clear();
  ensureMaterials();
}

Material& Renderer::materialAt(std::size_t index) {
  ensureMaterials();
  index = std::min(index, materials_.size() - 1);
  if (own_.size() < materials_.size()) own_.resize(materials_.size(), false);
  if (!own_[index]) {
    materials_[index] = materials_[index]->clone();
    own_[index] = true;
  }
  return *materials_[index];
}

std::size_t Renderer::materialCount() const {
  ensureMaterials();
  return materials_.size();
}

const std::vector<float>* Renderer::blendShapeWeightsInUse() const {
  const auto* shapes = gameObject().getComponent<BlendShapes>();
  return shapes ? &shapes->weights : nullptr;
}

// The returned mesh is kept per source and rewritten in place, so an earlier result changes when
// the weights do.
std::shared_ptr<Mesh> Renderer::morphed(const std::shared_ptr<Mesh>& source) {
  const std::vector<float>* weights = blendShapeWeightsInUse();
  if (!source || source->blendShapes().empty() || !weights) return source;
  bool anyWeight = false;
  for (float w : *weights) anyWeight = anyWeight || w != 0.0f;
  if (!anyWeight) return source;
  Morphed* slot = nullptr;
  for (Morphed& m : morphed_) {
    if (m.source.lock() == source) slot = &m;
  }
  if (!slot) {
    morphed_.push_back({source, 0, {}, std::make_shared<Mesh>()});
    slot = &morphed_.back();
  }
  // A new slot has no weights, while the ones in use include a nonzero value, so its first pass
  // builds the mesh.
  if (slot->sourceRevision != source->revision() || slot->weights != *weights) {
    slot->mesh->doubleSided = source->doubleSided;
    slot->mesh->setVertices(source->morphedVertices(*weights));
    slot->mesh->setTriangles(source->triangles());
    slot->mesh->setColors(source->colors());
    slot->mesh->recalculateNormals();
    slot->sourceRevision = source->revision();
    slot->weights = *weights;
  }
  return slot->mesh;
}

void Renderer::onEnable() { SceneRenderers::of(scene()).renderers.add(this); }
void Renderer::onDisable() { SceneRenderers::of(scene()).renderers.remove(this); }
// Removing a renderer that onDisable already took out does nothing.
void Renderer::onDestroy() { SceneRenderers::of(scene()).renderers.remove(this); }

}  // namespace dw
