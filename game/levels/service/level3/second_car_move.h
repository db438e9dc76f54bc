#pragma once
// SecondCarMove: a car that drives towards its local +z, like CarMove but with the tween id "2".
#include "engine/scene/component.h"

namespace dw {

class SecondCarMove : public Component {
 public:
  /// Id of every driving tween of this kind of car.
  static constexpr const char* kTweenId = "2";
  /// Each driving tween covers this far.
  static constexpr float kDriveDistance = 12.0f;

  /// Set once the dog has stopped the car.
  bool isClicked = false;
  /// The car drives only while set.
  bool isGameStart = false;
  /// Set on a loss; the car stops driving.
  bool isLose = false;
  /// Seconds of each driving tween.
  float moveTime = 30;

  void update() override;
};

}  // namespace dw
