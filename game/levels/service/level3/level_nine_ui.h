#pragma once
// LevelNineUI: the on-screen part of the zebra crossing: the panel, the tap-to-start button and the
// pulsing hand that points at the car to tap.
#include "game/levels/level_ui.h"

namespace dw {

class LevelNineUI : public LevelUI {
 public:
  /// The tap hint; its positions are screen pixels.
  Ref<GameObject> tapToClick;
};

}  // namespace dw
