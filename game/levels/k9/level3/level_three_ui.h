#pragma once
// LevelThreeUI: the bomb level's on-screen controls: tap-to-start and the three progress tiles with
// their ticks.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace dw {

class LevelThreeUI : public Component {
 public:
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelThreePanel;
  /// Hidden and reported through GameStartAction when clicked.
  Ref<Button> tapToStartBtn;
  /// Fired when the player taps to start.
  Action<> GameStartAction;
  /// The progress tiles.
  Ref<Image> redBk;
  Ref<Image> yellowBk;
  Ref<Image> blueBk;
  /// The tick on each tile.
  Ref<GameObject> redDui;
  Ref<GameObject> yellowDui;
  Ref<GameObject> blueDui;

  void start() override;
  /// Click handler of the tap-to-start button.
  void StartClick();
};

}  // namespace dw
