#pragma once
// FirstLevelUI: the on-screen controls of the first police-dog level: bark, dawdle and tap-to-start.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class FirstLevelUI : public Component {
 public:
  Ref<Button> barkBtn;
  Ref<Button> dawdleBtn;
  Ref<Button> stapToStartBtn;
  /// The hint shown for 1.5 s after tap-to-start.
  Ref<GameObject> chooseADog;
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> LevelOnePanel;
  Action<> barkAction;
  Action<> dawdleAction;
  Action<> gameStartAction;

  void start() override;
  void StartClick();
  void BarkClick() { barkAction.invoke(); }
  void DawdleClick() { dawdleAction.invoke(); }
};

}  // namespace dw
