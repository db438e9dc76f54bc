#pragma once
// Level7: the first service level. The player steers the guide dog with the joystick and the blind
// man walks after it; an obstacle trips him (lost), the goal before his door wins.
#include <vector>

#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class BlindPersonC;
class JoyStickPanel;
class LevelSevenUI;
class TriggerVictory;

class Level7 : public LevelController {
 public:
  Level7() : LevelController({Track::Service, 1}) {}

  /// Distance of the victory burst in front of the camera.
  static constexpr float kBurstDistance = 2.0f;
  /// Delays from the outcome to the panel steps.
  static constexpr float kVictoryPanelDelay = 1.5f;
  static constexpr float kLosePanelDelay = 2.0f;

  Ref<LevelSevenUI> levelUI;
  Ref<BlindPersonC> personC;
  /// The guide dog: joystick mover and float "Blend".
  Ref<GameObject> dogPlayer;
  Ref<TriggerVictory> triggerVictory;
  /// The joysticks under the level object, found when the level starts.
  std::vector<Ref<JoyStickPanel>> allJoyStick;

  void start() override;
  void update() override;

  void GameStartMethod();
  void GameLoseMethod();
  void GameVictoryMethod();
  /// Shows or hides the joysticks and switches the dog's movement on or off; "Blend" goes to 0.
  void GameStartPrepare(bool active);

  // Steps run by name.
  void GameVictoryPanelAppear();
  void GameLosePanelPop();
};

}  // namespace dw
