#pragma once
// LevelFiveUI: the on-screen part of the drug search: its panel and the tap-to-start button.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class JoyStickPanel;

class LevelFiveUI : public Component {
 public:
  /// The tap-to-start button.
  Ref<Button> tapToStartBtn;
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelFivePanel;
  /// Fired when the player taps to start.
  Action<> GameStartAction;
  /// Declared for the template; the level does not use them.
  Ref<GameObject> player;
  Ref<JoyStickPanel> joyStickPanel;
  bool isClick = false;

  void start() override;
  /// The start button's click: hides the button, then fires GameStartAction.
  void StartClick();
};

}  // namespace dw
