/*
 * Forwards clicks on the two buttons to BarkClick and DawdleClick, which raise the matching
 * actions.
 */
#include "game/levels/k9/level1/first_level_ui.h"

namespace dw {

void FirstLevelUI::start() {
  LevelUI::start();
  if (barkBtn) barkBtn->clicked.add(this, &FirstLevelUI::BarkClick);
  if (dawdleBtn) dawdleBtn->clicked.add(this, &FirstLevelUI::DawdleClick);
}

}  // namespace dw
