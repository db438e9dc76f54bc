/*
 * Adds a climb button to the base UI, whose start must still run; the button is revealed by the
 * start tap.
 */
#include "game/levels/service/level5/level_eleven_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelElevenUI::start() {
  LevelUI::start();
  if (Button* b = goBtn.get()) b->clicked.add(this, &LevelElevenUI::GoClick);
}

void LevelElevenUI::onTapToStart() {
  if (Button* b = goBtn.get()) b->gameObject().setActive(true);
}

}  // namespace dw
