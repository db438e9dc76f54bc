#pragma once
// SwellingBarrierMesh: gives its object a box mesh whose blend shape 0 widens it sideways, so that a
// barrier breathing through that shape keeps its look in step with its collider's width.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class SwellingBarrierMesh : public Component {
 public:
  /// The box at weight 0 (x is the width).
  Vec3 baseSize{2.445091f, 0.5f, 0.3f};
  /// The width at weight 100.
  float fullWidth = 8.945091f;

  /// Builds the mesh and hands it to the object's MeshFilter.
  void awake() override;
};

}  // namespace dw
