/*
 * Removes the start button before firing GameStartAction, so the button is already gone when
 * listeners show the first hint.
 */
#include "game/levels/service/level4/level_ten_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelTenUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelTenUI::TapToStartClick);
}

void LevelTenUI::TapToStartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
