#pragma once
// LevelElevenUI: the on-screen part of the step climb: tap-to-start, the climb button, the gauge holder
// and the prompt to climb.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelElevenUI : public Component {
 public:
  /// Holds all of the level's on-screen controls.
  Ref<GameObject> levelElevenPanel;
  Ref<Button> tapToStartBtn;
  /// The climb button, shown from the start tap on.
  Ref<Button> goBtn;
  /// Holds the gauge; hidden until play starts.
  Ref<GameObject> bk;
  /// The prompt that invites the next climb.
  Ref<GameObject> tapToClimb;
  /// Fired once, when the start button is tapped (after it has been hidden and the climb button shown).
  Action<> GameStartAction;
  /// Fired at every click of the climb button.
  Action<> DogGoAction;

  void start() override;
  /// Click on the start button.
  void TapToStartClick();
  /// Click on the climb button.
  void GoClick();
};

}  // namespace dw
