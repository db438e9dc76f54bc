#pragma once
// Light: the scene's directional light (it shines along its object's forward), with the hemispheric
// ambient around it and the one shadow map.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class Light : public Component {
 public:
  Color color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 1.0f;
  /// Ambient light from above and from below, blended by a surface's facing.
  Color skyAmbient{0.62f, 0.68f, 0.78f, 1.0f};
  Color groundAmbient{0.36f, 0.33f, 0.30f, 1.0f};
  /// This light casts the shadow map.
  bool shadows = true;
  /// How dark a full shadow is (0 none, 1 black apart from ambient).
  float shadowStrength = 0.6f;

  /// The first enabled light active in the scene, or nullptr.
  static Light* main(const class Scene& scene);
};

}  // namespace dw
