#include "game/levels/k9/level6/level_six_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelSixUI::start() {
  if (GameObject* gauge = rotateBk.get()) gauge->setActive(false);
  if (GameObject* prompt = tapToAttack.get()) prompt->setActive(false);
  if (stapToStartBtn) stapToStartBtn->clicked.add(this, &LevelSixUI::StartClick);
  if (biteBtn) biteBtn->clicked.add(this, &LevelSixUI::BiteClick);
}

void LevelSixUI::StartClick() {
  if (Button* b = stapToStartBtn.get()) b->gameObject().setActive(false);
  GameStartAction.invoke();
}

}  // namespace dw
