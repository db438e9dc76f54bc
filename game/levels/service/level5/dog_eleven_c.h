#pragma once
// DogElevenC: the climbing dog; reports reaching the victory trigger at the top of the steps.
#include "engine/core/action.h"
#include "engine/scene/component.h"

namespace dw {

class DogElevenC : public Component {
 public:
  /// Distance of the victory burst in front of the camera.
  static constexpr float kBlastDistance = 4.0f;

  /// Fired when the dog enters the trigger named "Victory".
  Action<> GameVictoryAction;

  void onTriggerEnter(Collider& other) override;

 private:
  // The hop onto the porch can leave the trigger and enter it again.
  bool reachedTop_ = false;
};

}  // namespace dw
