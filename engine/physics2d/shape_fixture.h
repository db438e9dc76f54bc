#pragma once
// Adds a Box2D shape to a body as a fixture (shared by the 2D colliders).
#include <box2d/box2d.h>

namespace dw {

/// Creates a fixture of `shape` on `body`; a trigger fixture only reports overlaps.
inline void addShapeFixture(b2Body& body, const b2Shape& shape, bool trigger) {
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1.0f;
  def.isSensor = trigger;
  body.CreateFixture(&def);
}

}  // namespace dw
