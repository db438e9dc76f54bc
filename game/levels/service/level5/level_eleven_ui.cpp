#include "game/levels/service/level5/level_eleven_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelElevenUI::start() {
  if (Button* b = tapToStartBtn.get()) b->clicked.add(this, &LevelElevenUI::TapToStartClick);
  if (Button* b = goBtn.get()) b->clicked.add(this, &LevelElevenUI::GoClick);
}

void LevelElevenUI::TapToStartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  if (Button* b = goBtn.get()) b->gameObject().setActive(true);
  GameStartAction.invoke();
}

void LevelElevenUI::GoClick() { DogGoAction.invoke(); }

}  // namespace dw
