#pragma once
// LevelSixUI: the on-screen part of the bite-and-shake level: the gauge, the bite button, the shake
// circle with its bar, the hints and the tap-to-start button.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

namespace dw {

class LevelSixUI : public Component {
 public:
  Ref<Button> stapToStartBtn;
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
  /// Root of the level's panel.
  Ref<GameObject> levelSixPanel;
  /// Fired when the start button is tapped.
  Action<> GameStartAction;
  /// Fired at every click of the bite button.
  Action<> biteAction;

  void start() override;
  /// The start button's click: hides the button, then fires GameStartAction.
  void StartClick();
  /// The bite button's click.
  void BiteClick() { biteAction.invoke(); }
};

}  // namespace dw
