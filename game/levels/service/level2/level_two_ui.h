#pragma once
// LevelTwoUI: the on-screen part of the park run: the panel, the tap-to-start button and two hints.
#include "game/levels/level_ui.h"

namespace dw {

class LevelTwoUI : public LevelUI {
 public:
  /// The hints that show how to steer: a sliding hand and arrows.
  Ref<GameObject> slide;
  Ref<GameObject> swipe;
};

}  // namespace dw
