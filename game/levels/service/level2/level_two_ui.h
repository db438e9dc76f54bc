#pragma once
// LevelTwoUI: the on-screen part of the park run: the panel, the tap-to-start button and two hints.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelTwoUI : public Component {
 public:
  /// Holds the level's on-screen controls.
  Ref<GameObject> levelTwoPanel;
  Ref<Button> tapToStartBtn;
  /// The hints that show how to steer: a sliding hand and arrows.
  Ref<GameObject> slide;
  Ref<GameObject> swipe;
  /// Fired when the start button is tapped.
  Action<> GameStartAction;

  void start() override;
  /// Hides the start button, then starts the game.
  void TapToStartClick();
};

}  // namespace dw
