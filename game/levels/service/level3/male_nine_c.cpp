/*
 * Adds the win to the shared walker collision handling, which runs first on each contact: the
 * kerb's box is switched off, then the burst plays and GameVictoryAction fires.
 */
#include "game/levels/service/level3/male_nine_c.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "game/core/level_lifecycle.h"

namespace dw {

void MaleNineC::onCollisionEnter(const Collision& collision) {
  CrossingWalker::onCollisionEnter(collision);
  if (collision.name() == "Victory") {
    // The far kerb reports once.
    if (auto* box = collision.gameObject->getComponent<BoxCollider>()) box->setEnabled(false);
    lifecycle::victoryBurst(kBurstDistance);
    GameVictoryAction.invoke();
  }
}

}  // namespace dw
