#pragma once
// LevelNineUI: the on-screen part of the zebra crossing: the panel, the tap-to-start button and the
// pulsing hand that points at the car to tap.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelNineUI : public Component {
 public:
  /// Holds the level's on-screen controls.
  Ref<GameObject> levelNinePanel;
  Ref<Button> tapToStartBtn;
  /// The tap hint; its positions are screen pixels.
  Ref<GameObject> tapToClick;
  /// Fired when the start button is tapped.
  Action<> GameStartAction;

  void start() override;
  /// Hides the start button, then starts the game.
  void TapToStartClick();
};

}  // namespace dw
