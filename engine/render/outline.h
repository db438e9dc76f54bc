#pragma once
// Outline: a highlight drawn around the silhouette of its object and its children while enabled.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

class Outline : public Component {
 public:
  Color color{1.0f, 0.85f, 0.2f, 1.0f};
  /// Width of the rim in pixels.
  float width = 4.0f;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace dw
