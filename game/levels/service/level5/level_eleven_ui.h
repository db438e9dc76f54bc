#pragma once
// LevelElevenUI: the on-screen part of the step climb: tap-to-start, the climb button, the gauge holder
// and the prompt to climb.
#include "game/levels/level_ui.h"

namespace dw {

class LevelElevenUI : public LevelUI {
 public:
  /// The climb button, shown from the start tap on.
  Ref<Button> goBtn;
  /// Holds the gauge; hidden until play starts.
  Ref<GameObject> bk;
  /// The prompt that invites the next climb.
  Ref<GameObject> tapToClimb;
  /// Fired at every click of the climb button.
  Action<> DogGoAction;

  void start() override;
  /// Click on the climb button.
  void GoClick() { DogGoAction.invoke(); }

 protected:
  /// The climb button shows before the game starts.
  void onTapToStart() override;
};

}  // namespace dw
