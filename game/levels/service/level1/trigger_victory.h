#pragma once
// TriggerVictory: the goal mat before the man's door. When the blind man steps in, the camera stops,
// the goal closes and the pair walks on until they are removed 2 s later.
#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class TriggerVictory : public Component {
 public:
  /// Only this object entering counts.
  static constexpr const char* kManName = "Male_Blind0611";
  /// The pair walks this far along local z after the goal, over kWalkOffSeconds.
  static constexpr float kWalkOffDistance = 2.0f;
  static constexpr float kWalkOffSeconds = 3.0f;
  /// The pair is removed this long after the goal.
  static constexpr float kRemoveDelay = 2.0f;

  /// The guide dog (float "Blend").
  Ref<GameObject> dog;
  /// The man, stored when he enters.
  Ref<GameObject> male;
  bool isVictory = false;
  /// Fired when the man enters the goal.
  Action<> GameVictoryAction;

  void update() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace dw
