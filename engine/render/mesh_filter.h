#pragma once
// MeshFilter: holds the mesh an object shows (a built-in shape or a mesh made at run time).
#include <memory>

#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace dw {

class MeshFilter : public Component {
 public:
  /// Built-in shape used while no mesh was set.
  PrimitiveShape shape = PrimitiveShape::None;
  /// Which material of a skinned figure this part uses (parts drawn by a SkinnedMeshRenderer).
  int materialIndex = 0;

  /// The mesh: the one set, else the built-in shape, else nullptr.
  std::shared_ptr<Mesh> mesh() const { return mesh_ ? mesh_ : Mesh::primitive(shape); }
  /// Replaces the mesh (shared, not copied).
  void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace dw
