#pragma once
// ScreenShot: a development aid; the P key pauses the game and saves a screenshot.
#include "engine/scene/component.h"

namespace dw {

class ScreenShot : public Component {
 public:
  void update() override;
};

}  // namespace dw
