#pragma once
// LevelFourUI: the on-screen part of the tunnel level: its panel and the tap-to-start button.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelFourUI : public Component {
 public:
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelFourPanel;
  /// The tap-to-start button.
  Ref<Button> tapToStartBtn;
  /// Fired when the start button is tapped.
  Action<> isClickAction;

  void start() override;
  /// The start button's click: hides the button, then fires isClickAction.
  void StartClick();
};

}  // namespace dw
