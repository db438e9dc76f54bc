#pragma once
// Level10: the obedience drill. The player gives the dog four swipe commands in order (sit, jump, step
// left, step right); when the last one has played out the dog is happy and the level is won. There is
// no defeat.
#include <string>

#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class DogTenC;
class LevelTenUI;

class Level10 : public LevelController {
 public:
  Level10() : LevelController({Track::Service, 4}) {}

  /// Distance of the victory burst in front of the camera, and the delay before the winner panel.
  static constexpr float kBlastDistance = 4.0f;
  static constexpr float kVictoryPanelDelay = 1.0f;

  Ref<LevelTenUI> levelUI;
  Ref<DogTenC> dogC;
  /// Set when play starts; nothing else reads it.
  bool isGameStart = false;

  void start() override;
  void update() override;

  void GameStartMethod();
  /// The next command's hint and instruction, as the dog finishes each command.
  void SlideUpMethod();
  void SlideLeftMethod();
  void SlideRightMethod();
  void GameVictoryMethod();
  /// Step run by name: the panel step of the win.
  void VictoryPanelAppear();
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);
};

}  // namespace dw
