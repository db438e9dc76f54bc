#pragma once
// LevelThreeUI: the bomb level's on-screen controls: tap-to-start and the three progress tiles with
// their ticks.
#include "game/levels/level_ui.h"

namespace dw {

class LevelThreeUI : public LevelUI {
 public:
  /// The progress tiles.
  Ref<Image> redBk;
  Ref<Image> yellowBk;
  Ref<Image> blueBk;
  /// The tick on each tile.
  Ref<GameObject> redDui;
  Ref<GameObject> yellowDui;
  Ref<GameObject> blueDui;
};

}  // namespace dw
