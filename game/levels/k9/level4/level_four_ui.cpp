/*
 * Hides the start button when it is tapped, then raises isClickAction; an unset button is skipped.
 */
#include "game/levels/k9/level4/level_four_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelFourUI::start() {
  if (tapToStartBtn) tapToStartBtn->clicked.add(this, &LevelFourUI::StartClick);
}

void LevelFourUI::StartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  isClickAction.invoke();
}

}  // namespace dw
