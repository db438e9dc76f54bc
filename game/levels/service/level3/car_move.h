#pragma once
// The cars of the zebra crossing. Every frame a driving car starts a fresh 12-unit tween from where it
// is, with its kind's id, so its speed follows moveTime at once (30 s: 0.8 units/s). CarMove drives
// towards its local -z with the id "1", SecondCarMove towards +z with the id "2".
#include "engine/scene/component.h"

namespace dw {

class DrivingCar : public Component {
 public:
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

 protected:
  /// `direction` is -1 (towards local -z) or +1.
  DrivingCar(float direction, const char* tweenId) : direction_(direction), tweenId_(tweenId) {}

 private:
  float direction_;
  const char* tweenId_;
};

class CarMove : public DrivingCar {
 public:
  /// Id of every driving tween of this kind of car.
  static constexpr const char* kTweenId = "1";
  CarMove() : DrivingCar(-1.0f, kTweenId) {}
};

class SecondCarMove : public DrivingCar {
 public:
  static constexpr const char* kTweenId = "2";
  SecondCarMove() : DrivingCar(1.0f, kTweenId) {}
};

}  // namespace dw
