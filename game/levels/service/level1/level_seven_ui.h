#pragma once
// LevelSevenUI: the on-screen part of the first service level: the panel and the tap-to-start button.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelSevenUI : public Component {
 public:
  /// Holds the level's on-screen controls.
  Ref<GameObject> levelSevenPanel;
  Ref<Button> tapToStartBtn;
  /// Fired when the start button is tapped.
  Action<> GameStartAction;

  void start() override;
  /// Hides the start button, then starts the game.
  void TapToStartClick();
};

}  // namespace dw
