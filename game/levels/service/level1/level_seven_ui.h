#pragma once
// LevelSevenUI: the on-screen part of the first service level: the panel and the tap-to-start button.
#include "game/levels/level_ui.h"

namespace dw {

class LevelSevenUI : public LevelUI {};

}  // namespace dw
