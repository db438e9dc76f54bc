/*
 * Hides the start button on its tap, then fires GameStartAction; with no button assigned, nothing
 * is subscribed here.
 */
#include "game/levels/service/level3/level_nine_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelNineUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelNineUI::TapToStartClick);
}

void LevelNineUI::TapToStartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
