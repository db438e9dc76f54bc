/*
 * Hooks the start button so that a click hides it and then fires GameStartAction, to which Level2
 * listens.
 */
#include "game/levels/service/level2/level_two_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelTwoUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelTwoUI::TapToStartClick);
}

void LevelTwoUI::TapToStartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
