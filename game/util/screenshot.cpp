/*
 * Polls the P key every update and stops game time before it requests the capture; nothing here
 * restarts it.
 */
#include "game/util/screenshot.h"

#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "game/util/screenshot_capture.h"

namespace dw {

void Screenshot::update() {
  Runtime& rt = Runtime::current();
  if (!rt.get<Input>().keyPressed("P")) return;
  rt.time().timeScale = 0.0f;
  screenshots::capture(screenshots::kSeparatorsB);
}

}  // namespace dw
