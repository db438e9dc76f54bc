#pragma once
// OnGameObjectDrag: the pointer drags the object on the plane y = 1 with a screen marker on it, and a
// held pointer plays a character's stretch animation.
#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

namespace dw {


class OnGameObjectDrag : public Component {
 public:
  /// Height of the drag plane.
  static constexpr float kPlaneHeight = 1.0f;

  /// UI marker kept over the dragged object on screen (designer-set).
  Ref<Image> circle;
  /// Object position minus the grab point, taken at the press.
  Vec3 offset{0};
  /// The character whose animation plays while the pointer is held (designer-set).
  Ref<GameObject> player;
  /// Declared for the hand-stretch levels; nothing fires them yet.
  Action<> StartStretchHandAction;
  Action<> CancelStretchHandAction;
  /// Declared for the hand-stretch levels; nothing reads or writes it yet.
  bool handInArea = false;

  /// The grab point on the plane y = 1, reached from the pointer's world point along the camera's
  /// view direction. With a horizontal view there is no such point: the object stays where it is.
  Vec3 GetPoint() const;

  void onPointerDownObject() override;
  void onPointerDragObject() override;
  void update() override;
};

}  // namespace dw
