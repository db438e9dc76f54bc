#pragma once
// Level9: the zebra crossing. The guide dog and the blind man walk across on their own; a tap on a
// car makes the dog turn and bark at it until it stops. A car that touches either of them loses the
// level; the man reaching the far kerb "Victory" wins, and the pair turns about and walks away.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class CarMove;
class DogNineC;
class LevelNineUI;
class MaleNineC;
class ParticleSystem;
class SecondCarMove;

class Level9 : public LevelController {
 public:
  Level9() : LevelController({Track::Service, 3}) {}

  /// Walking speed of the pair, units per second.
  static constexpr float kWalkSpeed = 0.4f;
  /// The man's local x past which the first car drives on (strictly greater), and the fifth.
  static constexpr float kFirstCarThreshold = -1.97f;
  static constexpr float kFiveCarThreshold = 0.3f;
  /// Distance and seconds of the threshold drives (no id).
  static constexpr float kThresholdDistance = 12.0f;
  static constexpr float kThresholdSeconds = 20.0f;
  /// moveTime of a car the dog barks at: 12 units over 90 s.
  static constexpr float kSlowMoveTime = 90.0f;
  /// A slowed car stops this long after its slow-down.
  static constexpr float kStopAfterSlow = 1.0f;
  /// The dog turns back to the crossing, (0, -270, 0), over this long.
  static constexpr float kTurnBackSeconds = 0.35f;
  /// The hint sits this many pixels below the first car and above the fifth.
  static constexpr float kHintOffset = 20.0f;
  static constexpr float kVictoryPanelDelay = 1.0f;
  static constexpr float kLosePanelDelay = 1.0f;
  /// The walk-away after the goal: turn time, distance, seconds, and the man's delay.
  static constexpr float kWalkAwayTurnSeconds = 0.5f;
  static constexpr float kWalkAwayDistance = 10.0f;
  static constexpr float kWalkAwaySeconds = 25.0f;
  static constexpr float kMaleStartDelay = 1.0f;

  bool isGameStart = false;
  /// This frame's pointer ray result.
  RaycastHit hit;
  Ref<LevelNineUI> levelUI;
  /// "Car_17A" and "Car_6E".
  Ref<CarMove> firstCar;
  Ref<CarMove> secondCar;
  /// "Car_14D" and "Car_15D".
  Ref<SecondCarMove> fourCar;
  Ref<SecondCarMove> fiveCar;
  /// The dog (bool "Run") and the man (float "Speed").
  Ref<GameObject> dogPlayer;
  Ref<GameObject> blindPerson;
  Ref<MaleNineC> maleC;
  Ref<DogNineC> dogC;
  Ref<ParticleSystem> dogBarkParticle;
  /// Set while the dog handles a car: no taps, no walking.
  bool isClick = false;
  bool isVictory = false;
  /// Set when the fourth car is stopped; the hint stays hidden from then on.
  bool isAllStop = false;
  bool isDogMove = false;
  bool isMaleMove = false;

  void start() override;
  void update() override;

  void GameStartMethod();
  void GameLoseMethod();
  void GameVictoryMethod();

  // The car handlings, called by the tap test.
  void DogHandleFirstCarMethod();
  void DogHandleSecondCarMethod();
  void DogHandleFourCarMethod();
  void DogHandleFiveCarMethod();

  // Steps run by name.
  void DogBarkParticlePlay();
  void DogBarkParticleStop();
  void FirstCarStartStop();
  void FirstCarStop();
  void SecondCarStartStop();
  void SecondCarStop();
  void FourCarStartStop();
  void FourCarStop();
  void FiveCarStartStop();
  void FiveCarStop();
  void DogHandleEventFirstCompleted();
  void DogHandleEventSecondCompleted();
  void DogHandleEventFourCompleted();
  void DogHandleEventFiveCompleted();
  void MaleStartMove();
  void VictoryPanelAppear();
  void GameLosePanelAppear();

 private:
  /// One row of the handling table.
  struct Handling {
    Vec3 turnTo;
    float turnSeconds;
    bool barkAfterTurn;
    float firstBark, secondBark, particleStop, completed;
    const char* slowStep;
    const char* completedStep;
  };
  /// The frame's steps, in order; crossingStep runs from tap-to-start on and returns false when the
  /// frame ends with it.
  bool crossingStep();
  void handleTappedCar(const std::string& name);
  void walkAwayStep();
  void placeHintOnNextCar();
  void handleCar(const Handling& h);
  void slowDown(float& moveTime, const char* stopStep);
  void stopCar(bool& isClicked, GameObject& car, const char* tweenId);
  void turnBack(bool afterFirstCar);
  void placeHint(GameObject& car, float dy);
  bool anyoneLost() const;
};

}  // namespace dw
