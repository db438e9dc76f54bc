#pragma once
// TweenTarget: the scene object whose transform a tween drives, given as the object, its transform or
// one of its components.
#include "engine/scene/game_object.h"

namespace dw {

/// Converts what callers have at hand into the object a transform tween drives.
struct TweenTarget {
  TweenTarget(GameObject& object) : object(&object) {}
  TweenTarget(GameObject* object) : object(object) {}
  TweenTarget(Transform& transform) : object(transform.gameObject()) {}
  TweenTarget(Transform* transform) : object(transform ? transform->gameObject() : nullptr) {}
  TweenTarget(Component& component) : object(&component.gameObject()) {}

  /// The object (nullptr when none was given: the tween then does nothing).
  GameObject* object = nullptr;
};

}  // namespace dw
