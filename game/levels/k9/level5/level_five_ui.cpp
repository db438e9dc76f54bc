/*
 * Passes a tap on the start button on as GameStartAction, hiding the button first so that
 * listeners run with it already inactive.
 */
#include "game/levels/k9/level5/level_five_ui.h"

#include "engine/scene/game_object.h"
#include "game/input/joy_stick_panel.h"

namespace dw {

void LevelFiveUI::start() {
  if (tapToStartBtn) tapToStartBtn->clicked.add(this, &LevelFiveUI::StartClick);
}

void LevelFiveUI::StartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
