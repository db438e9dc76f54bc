/*
 * Holds the dog by a reference looked up by scene name, and restarts the level when this object
 * hits a post. Player() resolves the reference on each call, so callers should not keep the
 * pointer.
 */
#include "game/levels/k9/prototype/dog_controller.h"

#include "engine/core/log.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/level_manager.h"
#include "game/levels/k9/prototype/dog_follow.h"

namespace dw {

Transform* DogController::Player() const {
  GameObject* dog = player.get();
  return dog ? &dog->transform() : nullptr;
}

void DogController::start() { player.reset(scene().find("Dog_Police")); }

void DogController::onCollisionEnter(const Collision& collision) {
  if (collision.name() != "Cylinder") return;
  // DogFollow is sought on this same object; without one, the restart still happens.
  if (auto* follow = getComponent<DogFollow>()) follow->setEnabled(false);
  log::info("游戏失败");
  LevelManager::Instance()->RestartLevel();
}

}  // namespace dw
