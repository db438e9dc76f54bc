/*
 * Runs a start tap in fixed order: the button hides, onTapToStart() lets a derived type act, then
 * GameStartAction fires.
 */
#include "game/levels/level_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelUI::StartClick);
}

void LevelUI::StartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  onTapToStart();
  GameStartAction.invoke();
}

}  // namespace dw
