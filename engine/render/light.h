#pragma once
// Light: the scene's directional light (it shines along its object's forward), with the hemispheric
// ambient around it and the one shadow map.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class Light : public Component {
 public:
  Color color{0.86f, 0.83f, 0.78f, 1.0f};
  float intensity = 1.0f;
  /// Ambient light from above and from below, blended by a surface's facing.
  Color skyAmbient{0.44f, 0.48f, 0.56f, 1.0f};
  Color groundAmbient{0.30f, 0.28f, 0.26f, 1.0f};
  /// This light casts the shadow map.
  bool shadows = true;
  /// How dark a full shadow is (0 none, 1 black apart from ambient).
  float shadowStrength = 0.6f;

  /// The first enabled light active in the scene, or nullptr.
  static Light* main(const class Scene& scene);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace dw
