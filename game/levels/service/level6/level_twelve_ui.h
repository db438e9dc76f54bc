#pragma once
// LevelTwelveUI: the on-screen part of the stretch to the hand: tap-to-start and the circle to pull up.
#include "game/levels/level_ui.h"

namespace dw {

class LevelTwelveUI : public LevelUI {
 public:
  /// The circle the player pulls up (it carries the circle dragger).
  Ref<GameObject> circle;
};

}  // namespace dw
