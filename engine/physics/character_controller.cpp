/*
 * Hands each move to the physics world, then derives the velocity from where the object really
 * ended up; the rest checks the values and builds the upright capsule.
 */
#include "engine/physics/character_controller.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

namespace dw {

unsigned CharacterController::move(Vec3 displacement) {
  const Vec3 before = transform().position();
  lastFlags_ = world() ? world()->moveController(*this, displacement) : kCollidedNone;
  // Without a world there is nothing to hit, so the full displacement is applied.
  if (!world()) transform().setPosition(before + displacement);
  Runtime* rt = scene().runtime();
  const float dt = rt ? rt->time().deltaTime : 0.0f;
  // Measured from the actual change: a move of 1 stopped after 0.2 with dt 0.02 gives 10, not 50.
  // Without a runtime or frame time it is zero.
  velocity_ = dt > 0 ? (transform().position() - before) / dt : Vec3(0);
  return lastFlags_;
}

std::string CharacterController::validate() const {
  if (!(radius > 0)) return "radius must be positive";
  if (height < 0) return "height must not be negative";
  if (stepOffset < 0) return "stepOffset must not be negative";
  if (skinWidth < 0) return "skinWidth must not be negative";
  return Collider::validate();
}

ShapeKey CharacterController::shapeKey(Vec3 scale) const {
  // The capsule stands along Y, so only X and Z scale its radius.
  const float across = std::max(scale.x, scale.z);
  return {radius * across, height * scale.y, 0, 0, 0, 0, 0, 0};
}

std::unique_ptr<btCollisionShape> CharacterController::createShape(Vec3 scale, bool) const {
  const ShapeKey k = shapeKey(scale);
  const float r = std::max(k[0], 1e-4f);
  return std::make_unique<btCapsuleShape>(r, std::max(0.0f, k[1] - 2 * r));
}

}  // namespace dw
