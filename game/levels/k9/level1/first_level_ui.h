#pragma once
// FirstLevelUI: the on-screen controls of the first police-dog level: bark, dawdle and tap-to-start.
#include "game/levels/level_ui.h"

namespace dw {

class FirstLevelUI : public LevelUI {
 public:
  Ref<Button> barkBtn;
  Ref<Button> dawdleBtn;
  /// The hint shown for 1.5 s after tap-to-start.
  Ref<GameObject> chooseADog;
  Action<> barkAction;
  Action<> dawdleAction;

  void start() override;
  void BarkClick() { barkAction.invoke(); }
  void DawdleClick() { dawdleAction.invoke(); }
};

}  // namespace dw
