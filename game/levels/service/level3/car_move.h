#pragma once
// CarMove: a car that drives towards its local -z. Every frame it starts a fresh 12-unit tween with
// the id "1" from where it is, so its speed follows moveTime at once (30 s: 0.8 units/s).
#include "engine/scene/component.h"

namespace dw {

class CarMove : public Component {
 public:
  /// Id of every driving tween of this kind of car.
  static constexpr const char* kTweenId = "1";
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
