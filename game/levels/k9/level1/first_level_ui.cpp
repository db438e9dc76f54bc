#include "game/levels/k9/level1/first_level_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void FirstLevelUI::start() {
  if (stapToStartBtn) stapToStartBtn->clicked.add(this, &FirstLevelUI::StartClick);
  if (barkBtn) barkBtn->clicked.add(this, &FirstLevelUI::BarkClick);
  if (dawdleBtn) dawdleBtn->clicked.add(this, &FirstLevelUI::DawdleClick);
}

void FirstLevelUI::StartClick() {
  gameStartAction.invoke();
  if (Button* b = stapToStartBtn.get()) b->gameObject().setActive(false);
}

}  // namespace dw
