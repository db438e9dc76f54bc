#pragma once
// LevelEightUI: the on-screen controls of the running course: tap-to-start and the tap-to-jump hint.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace dw {

class LevelEightUI : public Component {
 public:
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelEightPanel;
  /// Hidden and reported through GameStartAction when clicked.
  Ref<Button> tapToStartBtn;
  /// The tap-to-jump hint.
  Ref<Image> tapToJump;
  /// Fired when the player taps to start.
  Action<> GameStartAction;

  void start() override;
  /// Click handler of the tap-to-start button.
  void StartClick();
};

}  // namespace dw
