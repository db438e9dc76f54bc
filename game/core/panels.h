#pragma once
// The shell panels: the home panel with its two pages, the set panel, the winner and lose panels.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace dw {

/// The home panel (prePanel): track choice, then the train-me page.
class OriginalPanel : public Component {
 public:
  Ref<GameObject> first;
  Ref<GameObject> second;
  Ref<Button> kNineBtn;
  Ref<Button> serviceBtn;
  Ref<Button> trainMeBtn;
  Action<> CameraChangeKNineAction;
  Action<> CameraChangeServiceAction;

  void start() override;
  void KNineClick() { CameraChangeKNineAction.invoke(); }
  void ServiceClick() { CameraChangeServiceAction.invoke(); }
  /// Enters the chosen track where the player left it.
  void TrainMeClick();
  /// The level the train-me button leads to for these stored values, or 0 for none.
  static int ResumeTarget(int dogSelect, int k9, int k9Complete, int service, int serviceComplete);
};

/// The set panel: one button back to the dog choice.
class SetPanel : public Component {
 public:
  Ref<Button> setBtn;
  void start() override;
  void SetClick() { GoHome(); }
  /// Leaves the level for the dog choice (the Home button; the pause menu's too).
  static void GoHome();
};

/// Shows the loaded level's line (ResultLines) in a panel's message while the panel is shown, and
/// the panel's own words when the level has none.
class ResultMessage {
 public:
  /// `lineId`: the text id of the line ("" for the panel's own words).
  void show(Text* message, const std::string& lineId);

 private:
  bool taken_ = false;
  std::string ownId_;
  std::string ownText_;
};

/// The winner panel: the next button; its message says what the win means (a finished track).
class VictoryPanel : public Component {
 public:
  Ref<Button> nextBtn;
  Ref<Text> message;
  void start() override;
  void onEnable() override;
  void NextClick();

 private:
  ResultMessage words_;
};

/// The lose panel: the restart button; its message says why the level was lost.
class LosePanel : public Component {
 public:
  Ref<Button> restartBtn;
  Ref<Text> message;
  void start() override;
  void onEnable() override;
  void RestartClick();

 private:
  ResultMessage words_;
};

}  // namespace dw
