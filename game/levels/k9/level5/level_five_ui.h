#pragma once
// LevelFiveUI: the on-screen part of the drug search: its panel and the tap-to-start button.
#include "game/levels/level_ui.h"

namespace dw {

class JoyStickPanel;

class LevelFiveUI : public LevelUI {
 public:
  /// Declared for the template; the level does not use them.
  Ref<GameObject> player;
  Ref<JoyStickPanel> joyStickPanel;
  bool isClick = false;
};

}  // namespace dw
