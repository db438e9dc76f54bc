/*
 * Swaps the start button for bitedBtn on a click; each reference is checked separately, so one
 * missing button does not block the other.
 */
#include "game/levels/k9/level6/sixth_panel_base.h"

#include "engine/scene/game_object.h"

namespace dw {

void SixthPanelBase::start() {
  if (tapToStartBtn) tapToStartBtn->clicked.add(this, &SixthPanelBase::StartClick);
}

void SixthPanelBase::StartClick() {
  if (Button* b = tapToStartBtn.get()) b->gameObject().setActive(false);
  if (Button* b = bitedBtn.get()) b->gameObject().setActive(true);
}

}  // namespace dw
