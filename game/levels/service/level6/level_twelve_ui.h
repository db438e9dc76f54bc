#pragma once
// LevelTwelveUI: the on-screen part of the stretch to the hand: tap-to-start and the circle to pull up.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelTwelveUI : public Component {
 public:
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelTwelvePanel;
  Ref<Button> tapToStartBtn;
  /// The circle the player pulls up (it carries the circle dragger).
  Ref<GameObject> circle;
  /// Fired once, when the start button is tapped (after it has been hidden).
  Action<> GameStartAction;

  void start() override;
  /// Click on the start button.
  void TapToStartClick();
};

}  // namespace dw
