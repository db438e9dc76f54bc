#pragma once
// LevelTenUI: the on-screen part of the obedience drill: tap-to-start, the four swipe hints and the four
// instructions.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelTenUI : public Component {
 public:
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelTenPanel;
  Ref<Button> tapToStartBtn;
  /// Hint hands, one per command.
  Ref<GameObject> slideDown;
  Ref<GameObject> slideUp;
  Ref<GameObject> slideLeft;
  Ref<GameObject> slideRight;
  /// Instructions, one per command.
  Ref<GameObject> sit;
  Ref<GameObject> jump;
  Ref<GameObject> left;
  Ref<GameObject> right;
  /// Fired once, when the start button is tapped (after it has been hidden).
  Action<> GameStartAction;

  void start() override;
  /// Click on the start button: hides it, then starts the game.
  void TapToStartClick();
};

}  // namespace dw
