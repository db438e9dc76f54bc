#pragma once
// BlendShapes: the blend-shape weights of the mesh on this object (0..100 each, by shape index).
// Animators and game code write them; the renderer reads `weights` when it draws the mesh.
#include <vector>

#include "engine/scene/component.h"

namespace dw {

class BlendShapes : public Component {
 public:
  /// Weight of each shape by index; shapes past the end weigh 0.
  std::vector<float> weights;

  /// Weight of shape `index` (0 when it was never set).
  float weight(int index) const;
  /// Sets the weight of shape `index`, growing the list as needed (negative indices are ignored).
  void setWeight(int index, float weight);
};

}  // namespace dw
