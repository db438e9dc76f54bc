#pragma once
// Rigidbody2D: lets the 2D simulation move the colliders on its object.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

/// On the object of 2D colliders: dynamic bodies are moved by the simulation and written back to the
/// transform; kinematic ones (and colliders without a body) follow their transform.
class Rigidbody2D : public Component {
 public:
  bool isKinematic = false;
  float gravityScale = 1.0f;
  /// Velocity in units per second, used when the body is dynamic.
  Vec2 velocity{0};
};

}  // namespace dw
