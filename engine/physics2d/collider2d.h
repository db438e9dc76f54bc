#pragma once
// Collider2D: a shape in the 2D physics world, in the x-y plane of its object.
#include <array>

#include "engine/core/math.h"
#include "engine/scene/component.h"

class b2Body;

namespace dw {

class Physics2DWorld;
struct Collider2DState;

/// Numbers that fully describe a 2D shape at a given scale; a change rebuilds it.
using Shape2DKey = std::array<float, 6>;

/// Base of the 2D colliders. The shape follows its object's world position (x, y) and its rotation
/// about z, synced before every fixed step.
class Collider2D : public Component {
 public:
  /// Reports overlaps (trigger enter / exit) instead of colliding.
  bool isTrigger = false;
  /// Shape offset from the object's origin, in its local x-y plane.
  Vec2 offset{0};

  ~Collider2D() override;

  /// Numbers describing the shape at world scale (x, y).
  virtual Shape2DKey shapeKey(Vec2 scale) const = 0;
  /// Adds the shape to `body` as a fixture at world scale (x, y).
  virtual void addFixture(b2Body& body, Vec2 scale) const = 0;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics2DWorld;
  Physics2DWorld* world_ = nullptr;
  Collider2DState* state_ = nullptr;
};

}  // namespace dw
