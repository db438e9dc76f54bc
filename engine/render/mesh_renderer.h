#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on the same object.
#include "engine/render/renderer.h"

namespace dw {

class MeshRenderer : public Renderer {
 public:
  void collectParts(std::vector<Part>& out) override;
};

}  // namespace dw
