/*
 * Refreshes hit every frame, but logs a name only on a frame where a press lands on something.
 */
#include "game/levels/k9/prototype/click_controller.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "game/util/frame.h"

namespace dw {

void ClickController::update() {
  hit = pointerHit();
  if (input().pointerPressed() && hit) log::info("{}", hit.gameObject().name());
}

}  // namespace dw
