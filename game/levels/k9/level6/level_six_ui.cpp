/*
 * Prepares the screen for the time before play, with gauge and prompt inactive, and routes biteBtn
 * clicks to BiteClick.
 */
#include "game/levels/k9/level6/level_six_ui.h"

#include "engine/scene/game_object.h"

namespace dw {

void LevelSixUI::start() {
  if (GameObject* gauge = rotateBk.get()) gauge->setActive(false);
  if (GameObject* prompt = tapToAttack.get()) prompt->setActive(false);
  LevelUI::start();
  if (biteBtn) biteBtn->clicked.add(this, &LevelSixUI::BiteClick);
}

}  // namespace dw
