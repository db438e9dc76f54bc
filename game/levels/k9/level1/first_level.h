#pragma once
// FirstLevel: the first police-dog level. The dog judges a girl and a man who carries drugs: tap a person
// to send the dog over, then bark or let them pass. Every phase is a flag with its own timer.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class FirstLevelUI;
class ParticleSystem;

class FirstLevel : public LevelController {
 public:
  FirstLevel() : LevelController({Track::K9, 1}) {}

  RaycastHit hit;
  Ref<GameObject> player;
  Ref<Animator> playerAnimator;
  bool isTurnLeft = false;
  float turnLeftTime = 0;
  bool isTurnRight = false;
  float turnRightTime = 0;
  Ref<GameObject> girl;
  Ref<GameObject> male;
  Ref<GameObject> malePolice;
  Ref<GameObject> drug;
  Ref<GameObject> barkHit;
  Ref<FirstLevelUI> levelUI;
  bool isButtonClick = false;
  bool isStartBark = false;
  float biteTime = 0;
  bool isArrest = false;
  float arrestTime = 0;
  Ref<GameObject> handCuff;
  bool isLose = false;
  bool isDawable = false;
  float dawAbleTime = 0;
  Vec3 startPos{0};
  Vec3 startRotation{0};
  bool isRight = false;
  bool isLeft = false;
  bool isGameStart = false;
  bool startEffect = true;
  bool victoryWalk = false;
  bool isStartWalk = true;
  Ref<ParticleSystem> sparkParticle;

  void start() override;
  void update() override;

  void GameStartMethod();
  void BarkMethod();
  void DawdleMethod();
  /// Slides the bark and dawdle buttons in (true) or out to opposite sides (false).
  void TwoButtonActive(bool active);
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);

  // Steps run by name.
  void ChooseADogDisAppear();
  void BarkHitPlay();
  void DogBarkStop();
  void DogTurnRightBite();
  void StartBark();
  void VictoryEffectAppear();
  void GameOverPanelAppear();
  void GameVictoryPanelAppear();

 private:
  // The phases of a frame, in their order.
  void selectOnTap();
  void turnToGirlPhase();
  void turnToManPhase();
  void biteTimerPhase();
  void arrestPhase();
  void sniffTimerPhase();
  void selectGirl();
  void selectMale();
  void turnTowards(GameObject& target);
  void arrivedForSniff();
  void walkBackToStart(bool releaseWhenBack);
  void drugStage2();
  void drugStage3();
  void drugsOut();
  void officerArrived();
  void cuffed();
  void leave();
  Animator* animatorOf(const Ref<GameObject>& object) const;
  void setHighlight(const Ref<GameObject>& object, bool on);
};

}  // namespace dw
