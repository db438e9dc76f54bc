/*
 * Turns a tap on the start button into GameStartAction, hiding the button before any listener
 * runs.
 */
#include "game/levels/k9/level3/level_three_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelThreeUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelThreeUI::StartClick);
}

void LevelThreeUI::StartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
