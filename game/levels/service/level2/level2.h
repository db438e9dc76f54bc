#pragma once
// Level2: the park run of the service track. The dog runs forward from the first press; holding and
// sliding left or right steers it past the obstacles to the arch "end".
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class DogC;
class LevelTwoUI;

class Level2 : public LevelController {
 public:
  Level2() : LevelController({Track::Service, 2}) {}

  /// Forward speed of the running dog, units per second.
  static constexpr float kRunSpeed = 3.25f;
  /// Sideways drift per pixel of the finger's distance from its press point, every frame.
  /// Drift per pixel of the finger from its press point, per frame of kTunedFrameTime.
  static constexpr float kSteerPerPixel = 0.0001f;
  static constexpr float kTunedFrameTime = 1.0f / 60.0f;
  /// The dog's sideways range (local x).
  static constexpr float kMinX = -1.0f;
  static constexpr float kMaxX = 1.1f;
  /// The spikes start moving this long after the level starts.
  static constexpr float kSpikesDelay = 0.5f;
  static constexpr float kBurstDistance = 1.5f;
  static constexpr float kVictoryPanelDelay = 1.5f;
  static constexpr float kLosePanelDelay = 1.0f;

  Ref<LevelTwoUI> levelUI;
  bool isGameStart = false;
  bool isVictory = false;
  /// Set on a hit and on reaching the end; while set the dog is neither run nor steered.
  bool isLose = false;
  Ref<DogC> dogC;
  /// The running dog (bools "Run" and "Happy").
  Ref<GameObject> player;
  /// Pointer position at the last press during play, and while held.
  Vec2 startPos{0};
  Vec2 endPos{0};
  /// The spikes' animation controller.
  Ref<Animator> JianCi;

  void start() override;
  void update() override;

  void GameStartMethod();
  void GameOverMethod();
  void GameVictoryMethod();

  // Steps run by name.
  void JianCiAnimatorPlay();
  void GameOverPanelAppear();
  void GameVictoryPanelAppear();

 private:
  void showHints(bool visible);
};

}  // namespace dw
