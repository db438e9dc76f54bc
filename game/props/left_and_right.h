#pragma once
// LeftAndRight: blend-shape breathing. Blend shape 0 of the object's skinned mesh rises from 0 to 100
// and falls back, one step per frame, while the box collider's width follows it.
#include "engine/scene/component.h"

namespace dw {

class LeftAndRight : public Component {
 public:
  /// Width change of the collider per frame and its bounds.
  static constexpr float kWidthStep = 0.065f;
  static constexpr float kMinWidth = 2.445091f;
  static constexpr float kMaxWidth = 9.061643f;

  /// The current weight and collider width (for tests and tools).
  float weight() const { return height; }
  float width() const { return tmp; }

  void start() override;
  void update() override;

 private:
  void setShape(float value);
  void setWidth(float value);

  float height = 0;
  bool isAdd = true;
  bool isLose = false;
  float tmp = 0;
};

}  // namespace dw
