#include "game/util/screen_shot.h"

#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "game/util/screenshot_capture.h"

namespace dw {

void ScreenShot::update() {
  Runtime& rt = Runtime::current();
  if (!rt.get<Input>().keyPressed("P")) return;
  // The game stays paused afterwards, so the shot shows exactly the frame that was asked for.
  rt.time().timeScale = 0.0f;
  screenshots::capture(screenshots::kSeparatorsA);
}

}  // namespace dw
