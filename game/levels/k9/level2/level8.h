#pragma once
// Level8: the running course. After tap-to-start the dog runs along the level's forward; a tap makes
// it jump; a "Barrier" loses the level and "end" wins it. The tap-to-jump hint shows at the start and
// again over the marked stretches "First" and "Two".
#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class DogEightClick;
class EightDogC;
class LevelEightUI;

class Level8 : public LevelController {
 public:
  Level8() : LevelController({Track::K9, 2}) {}

  /// Running speed along the level object's forward, units per second.
  static constexpr float kRunSpeed = 2.0f;
  /// The hint timer starts this long after tap-to-start ...
  static constexpr float kHintDelay = 0.5f;
  /// ... and hides the hint once it has counted past this many seconds.
  static constexpr float kHintSeconds = 2.0f;
  /// Distance of the victory burst in front of the camera.
  static constexpr float kBurstDistance = 4.0f;
  /// Delay from the outcome to the result panel.
  static constexpr float kPanelDelay = 1.0f;

  /// The dog; its rigid body is driven while it runs.
  Ref<GameObject> player;
  Ref<Animator> playerAnimator;
  Ref<LevelEightUI> levelUI;
  Ref<EightDogC> dogC;
  Ref<DogEightClick> dogClick;
  /// The player has tapped to start.
  bool isGameStart = false;
  /// The dog has died.
  bool isLose = false;
  /// The dog has reached the end.
  bool isVictory = false;
  /// The hint timer runs.
  bool isJump = false;
  /// Seconds counted by the hint timer.
  float isStartJump = 0;
  /// How many times the hint timer has expired.
  int count = 0;

  void start() override;
  void update() override;

  // Handlers of the UI and dog slots.
  void GameStart();
  void GameOverMethod();
  void GameVictory();
  void tapToJumpRepear();

  // Steps run by name.
  void JumpClick();
  void GameOverPanelRepear();
  void GameVictoryPanelRepear();

 private:
  void setHint(bool visible);
};

}  // namespace dw
