#pragma once
// Level11: the step climb. A needle swings on a gauge; a press while it is in the green zone makes the
// dog climb one step, a press outside it makes the dog fall and loses. After three climbs the dog hops
// onto the porch by itself and wins.
#include <string>

#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class DogElevenC;
class LevelElevenUI;

class Level11 : public LevelController {
 public:
  Level11() : LevelController({Track::Service, 5}) {}

  /// Climbs before the final hop.
  static constexpr int kClimbs = 3;
  /// Seconds from a good press to the climb tween, to the end of the climb, and to the next press.
  static constexpr float kClimbDelay = 0.37f;
  static constexpr float kClimbSeconds = 1.5f;
  static constexpr float kNextPressDelay = 0.5f;
  /// One step along the stairs, and the climb tween's duration.
  static constexpr float kStepLength = 0.44f;
  static constexpr float kStepTweenSeconds = 0.9f;
  /// The fall: a short slide forward, and the lose panel's delay.
  static constexpr float kFallDistance = 0.3f;
  static constexpr float kFallSeconds = 0.4f;
  static constexpr float kLoseDelay = 1.5f;
  /// The final hop: its start delay, height, half-hop time, forward move and its time.
  static constexpr float kHopDelay = 0.3f;
  static constexpr float kHopHeight = 0.5f;
  static constexpr float kHopHalfSeconds = 0.2f;
  static constexpr float kHopForward = 0.6f;
  static constexpr float kHopForwardSeconds = 0.9f;
  /// The dog's capsule radius while falling, climbing and after the hop.
  static constexpr float kFallRadius = 0.1f;
  static constexpr float kClimbRadius = 0.2f;
  static constexpr float kLandedRadius = 0.25f;
  /// The swing restarts on the needle's next frame (above its 4 s period).
  static constexpr float kSwingRestart = 4.1f;
  static constexpr float kVictoryPanelDelay = 2.0f;

  Ref<LevelElevenUI> levelUI;
  /// Play has started: presses are read.
  bool isGameStart = false;
  /// The dog: its animation controller and a capsule collider.
  Ref<GameObject> player;
  Ref<Animator> animator;
  Ref<DogElevenC> dogC;
  /// A press may start a climb now.
  bool isCanClick = true;
  /// Climbs completed; 4 once the final hop has begun.
  int count = 0;

  void start() override;
  void update() override;

  void GameStartMethod();
  /// A press (or a click of the climb button): climb when the needle is in the zone, else fall.
  void DogGoMethod();
  void GameVictoryMethod();
  /// Show and hide the climb prompt.
  void DogGoBtnAppear();
  void DogGoDisapear();
  /// Steps run by name.
  void DogClimb();
  void DogClimbOneStep();
  void DelayOneTime();
  void DogMoveForward();
  void GameVictoryPanelAppear();
  void GameLoseMethod();
  /// A short slide forward (nothing calls it).
  void DogMoveError();
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);

 private:
  void setBool(const char* name, bool value);
  void setRadius(float radius);
};

}  // namespace dw
