#pragma once
// LevelFourUI: the on-screen part of the tunnel level: its panel and the tap-to-start button.
#include "game/levels/level_ui.h"

namespace dw {

class LevelFourUI : public LevelUI {};

}  // namespace dw
