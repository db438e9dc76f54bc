/*
 * Hides the start button before raising the start action, so listeners run with the button already
 * inactive.
 */
#include "game/levels/k9/level2/level_eight_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelEightUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelEightUI::StartClick);
}

void LevelEightUI::StartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
