#pragma once
// LevelEightUI: the on-screen controls of the running course: tap-to-start and the tap-to-jump hint.
#include "game/levels/level_ui.h"

namespace dw {

class LevelEightUI : public LevelUI {
 public:
  /// The tap-to-jump hint.
  Ref<Image> tapToJump;
};

}  // namespace dw
