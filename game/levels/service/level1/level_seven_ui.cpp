/*
 * Hides the tap-to-start button when it is clicked, then fires GameStartAction, which Level7 uses
 * to enable the controls.
 */
#include "game/levels/service/level1/level_seven_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelSevenUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelSevenUI::TapToStartClick);
}

void LevelSevenUI::TapToStartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
