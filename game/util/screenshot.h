#pragma once
// Screenshot: the same development aid as ScreenShot; the P key pauses the game and saves a screenshot.
#include "engine/scene/component.h"

namespace dw {

class Screenshot : public Component {
 public:
  void update() override;
};

}  // namespace dw
