#pragma once
// Renderer: the base of components that draw meshes, with materials and shadow flags.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace dw {

class Renderer : public Component {
 public:
  // ---- template values that describe the shared material when none was given ----
  /// Renderers with the same non-empty name share one material.
  std::string materialName;
  Shading shading = Shading::Lit;
  Color color{1, 1, 1, 1};
  /// -1: the shader's default queue.
  int renderQueue = -1;

  /// This renderer's shadow is drawn.
  bool castShadows = true;
  /// Shadows fall on this renderer.
  bool receiveShadows = true;

  /// The shared material (slot 0), made from the template values on first use.
  std::shared_ptr<Material> sharedMaterial() const { return sharedMaterialAt(0); }
  /// The shared material of slot `index`; slots past the end repeat the last one.
  std::shared_ptr<Material> sharedMaterialAt(std::size_t index) const;
  /// Sets the shared material of slot 0; drops this renderer's own instance.
  void setSharedMaterial(std::shared_ptr<Material> material);
  /// Sets every slot.
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  /// This renderer's own instance of slot 0: changing it changes no other renderer.
  Material& material() { return materialAt(0); }
  /// Own instance of slot `index` (copied from the shared one on first use).
  Material& materialAt(std::size_t index);
  /// Number of material slots.
  std::size_t materialCount() const;
  /// Blend-shape weights (0..100 by shape index) that apply to this renderer's meshes: the
  /// BlendShapes component on its object when there is one; nullptr for none.
  virtual const std::vector<float>* blendShapeWeightsInUse() const;
  /// `source` with the weights in use applied (source itself when nothing moves), cached per mesh.
  std::shared_ptr<Mesh> morphed(const std::shared_ptr<Mesh>& source);

  /// One mesh to draw this frame: the mesh (blend shapes applied), its placement and material slot.
  struct Part {
    std::shared_ptr<Mesh> mesh;
    Mat4 world{1};
    std::size_t materialIndex = 0;
    /// Which part of the renderer this is, the same every frame (keys what the renderer remembers).
    int slot = 0;
  };
  /// Appends the meshes this renderer draws this frame (renderer use).
  virtual void collectParts(std::vector<Part>& out) = 0;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  /// Builds the default materials from the template values.
  virtual std::vector<std::shared_ptr<Material>> defaultMaterials() const;
  /// A shared material for these values (renderers with equal values share it).
  static std::shared_ptr<Material> sharedFor(const std::string& name, Shading shading, Color color, int queue);

 private:
  void ensureMaterials() const;
  struct Morphed {
    std::weak_ptr<Mesh> source;
    std::uint64_t sourceRevision = 0;
    std::vector<float> weights;
    std::shared_ptr<Mesh> mesh;
  };
  mutable std::vector<std::shared_ptr<Material>> materials_;
  std::vector<Morphed> morphed_;
  std::vector<bool> own_;
};

}  // namespace dw
