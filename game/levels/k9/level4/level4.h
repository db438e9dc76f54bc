#pragma once
// Level4: the tunnel puzzle. Each tap turns a tunnel section a quarter turn; once both sections stand
// open the police dog walks the route through them on its own and is happy. The level cannot be lost.
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class LevelFourUI;

class Level4 : public LevelController {
 public:
  Level4() : LevelController({Track::K9, 4}) {}

  /// Seconds the dog's head-shake lasts (the clip's length).
  static constexpr float kShakeHeadSeconds = 2.6866667f;
  /// Seconds of a quarter turn of a section.
  static constexpr float kTurnSeconds = 0.5f;

  /// This frame's pointer ray result.
  RaycastHit hit;
  /// True from tap-to-start until the route opens: taps are handled only then.
  bool isClick = false;
  /// Both sections stand open; recomputed at the end of every frame.
  bool isDogCanClick = false;
  Ref<LevelFourUI> levelUI;
  /// The first section ("ClickPipeLineOne"), open at yaw 180.
  Ref<GameObject> clickOne;
  /// The second section ("ClickPipeLineTwo"), open at yaw 0 or 180.
  Ref<GameObject> clickTwo;
  /// The police dog ("Dog_Police").
  Ref<GameObject> player;
  bool isShakeHead = false;
  float shakeHeadTime = 0;
  /// A section is turning; only one turns at a time.
  bool isSelected = false;
  bool isVictory = false;

  void start() override;
  void update() override;

  /// Handler of the start button.
  void isCanClick();
  /// The victory burst in front of the camera.
  void EffectPlay();
  /// The panel step, run by name.
  void GameVictoryPanelAppear();

  /// The route is open for these local yaws (degrees in 0..360): first at 180, second at 0 or 180.
  static bool RouteOpen(float yawOne, float yawTwo);

 private:
  void turnSection(GameObject& section);
  bool sectionsOpenNow() const;
  void startVictoryWalk();
  void walkStage(int stage);
  void arrived();
  Animator* dogAnimator() const;
};

}  // namespace dw
