/*
 * Ties a 2D collider's membership in the physics world to being enabled; without a runtime or
 * world, enabling does nothing.
 */
#include "engine/physics2d/collider2d.h"

#include "engine/physics2d/physics2d_world.h"
#include "engine/scene/scene.h"

namespace dw {

Collider2D::~Collider2D() {
  if (world_) world_->removeCollider(*this);
}

void Collider2D::onEnable() {
  Runtime* rt = scene().runtime();
  if (Physics2DWorld* w = rt ? rt->find<Physics2DWorld>() : nullptr) w->addCollider(*this);
}

void Collider2D::onDisable() {
  if (world_) world_->removeCollider(*this);
}

}  // namespace dw
