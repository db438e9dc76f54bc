#pragma once
// LevelOneUI: the buttons of the prototype level and the judgement they start. Bark at the man wins
// after 2 s (the officer leads him away); bark at the girl or no-bark at the man loses; no-bark at
// the girl sends the dog to sniff her and back.
#include <string>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class Level1;

class LevelOneUI : public Component {
 public:
  Ref<Button> barkBtn;
  Ref<Button> noBarkBtn;
  Ref<Button> nextBtn;
  Ref<Button> restartBtn;
  /// The man's animator (bools "Fear", "Arrest").
  Ref<Animator> drugMale;
  Ref<GameObject> handCuff;
  Ref<GameObject> male;
  Ref<GameObject> drug;
  /// The Level1 on this object or above, looked up again at each button press.
  Ref<Level1> tmpLevelOne;
  /// The judgement timer and its flag.
  float timeCount = 0;
  bool isStart = false;
  /// The arrest runs, with its timer.
  bool isVictory = false;
  float victoryTime = 0;
  /// Fired by either button; Level1 locks the selection.
  Action<> noRotateAction;
  /// The officer (animation bool "Walk").
  Ref<GameObject> malePolice;
  /// The man is being led away.
  bool isTrans = false;
  /// The dog's animator (bools "Walk", "Rub") and object.
  Ref<Animator> playerAnimator;
  Ref<GameObject> player;
  /// The sniff timer.
  bool isDawable = false;
  float dawAbleTime = 0;
  /// The dog's local position and Euler angles when the level started.
  Vec3 startPos{0};
  Vec3 startRotation{0};
  /// The dog is busy.
  bool isButtonClick = false;

  void start() override;
  void update() override;

  /// Bark button: the dog barks and the 2-s judgement starts.
  void BarkMethod();
  /// No-bark button: the dog sniffs the girl, or walks to the man and the level is lost.
  void NoBarkMethod();
  /// Reloads the level.
  void RestartLevel();
  /// Goes on to the next level number.
  void NextLevel();
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);

 private:
  Level1* findLevel();
  void arrivedForSniff();
  void showLoss();
  void setActive(const Ref<Button>& button, bool active);

  LevelOutcome outcome_;
};

}  // namespace dw
