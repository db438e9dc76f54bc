#pragma once
// SkinnedMeshRenderer: draws a whole jointed figure — every mesh part bound to a joint below the root
// bone — with blend shapes on its meshes. One switch turns the whole figure's shadow on or off.
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace dw {

class GameObject;
class MeshFilter;

class SkinnedMeshRenderer : public Renderer {
 public:
  /// The top joint of the figure; none means this renderer's own object.
  Ref<GameObject> rootBone;
  /// Colours (rgb) of the figure's material slots; a part picks one with its materialIndex.
  std::vector<Vec3> partColors;
  /// Blend-shape weights 0..100; weight i applies to morph target i of every part mesh that has it.
  /// A BlendShapes component on this object (written by animators) takes their place.
  std::vector<float> blendShapeWeights;

  /// Sets the weight (0..100) of morph target `index`.
  void setBlendShapeWeight(int index, float weight);
  /// Weight of morph target `index` (0 when never set).
  float blendShapeWeight(int index) const;

  /// The figure's parts as they are to be drawn this frame, numbered from slot 1 (renderer use).
  void collectParts(std::vector<Part>& out) override;
  /// The first part's source mesh (nullptr when the figure has none).
  std::shared_ptr<Mesh> sharedMesh();

 protected:
  std::vector<std::shared_ptr<Material>> defaultMaterials() const override;
  const std::vector<float>* blendShapeWeightsInUse() const override;

 private:
  struct Morphed {
    std::weak_ptr<Mesh> source;
    std::uint64_t sourceRevision = 0;
    std::vector<float> weights;
    std::shared_ptr<Mesh> mesh;
  };
};

}  // namespace dw
