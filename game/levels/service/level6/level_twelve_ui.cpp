/*
 * Connects the start button's click to a handler that hides the button, then fires
 * GameStartAction, which Level12 listens to.
 */
#include "game/levels/service/level6/level_twelve_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelTwelveUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelTwelveUI::TapToStartClick);
}

void LevelTwelveUI::TapToStartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
