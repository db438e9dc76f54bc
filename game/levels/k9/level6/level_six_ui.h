#pragma once
// LevelSixUI: the on-screen part of the bite-and-shake level: the gauge, the bite button, the shake
// circle with its bar, the hints and the tap-to-start button.
#include "game/levels/level_ui.h"

namespace dw {

class LevelSixUI : public LevelUI {
 public:
  /// Slides in at the start and out after the first bite attempt.
  Ref<Button> biteBtn;
  /// Backdrop of the shake phase: the circle's track.
  Ref<GameObject> bgWhite;
  /// The green bar; its local y scale is the progress of the shake phase.
  Ref<GameObject> bgGreenAdd;
  /// The circle dragged in the shake phase (carries CircleDrag6).
  Ref<GameObject> circle;
  /// Backdrop and hand of the idle hint.
  Ref<GameObject> bk;
  Ref<GameObject> hand;
  /// The gauge with the swinging needle.
  Ref<GameObject> rotateBk;
  /// Prompts of the bite and the shake phase.
  Ref<GameObject> tapToAttack;
  Ref<GameObject> shake;
  /// Hand hint of the shake phase.
  Ref<GameObject> handClick;
  /// Fired at every click of the bite button.
  Action<> biteAction;

  /// Hides the gauge and the bite prompt until play starts.
  void start() override;
  /// The bite button's click.
  void BiteClick() { biteAction.invoke(); }
};

}  // namespace dw
