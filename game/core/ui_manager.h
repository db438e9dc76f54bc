#pragma once
// UIManager: holds the four shell panels; levels and panels switch them on and off.
#include "engine/core/ref.h"
#include "game/core/base_manager.h"

namespace dw {

class UIManager : public BaseManager<UIManager> {
 public:
  Ref<GameObject> winnerPanel;
  Ref<GameObject> losePanel;
  Ref<GameObject> prePanel;
  Ref<GameObject> setPanel;
};

}  // namespace dw
