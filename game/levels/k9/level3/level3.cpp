/*
 * Holds the dog's puzzle switched off until the start tap, then enables it, shows the progress
 * tiles and sets the play-time flag on both controllers.
 */
#include "game/levels/k9/level3/level3.h"

#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/levels/k9/level3/dog_test.h"
#include "game/levels/k9/level3/level_three_ui.h"
#include "game/util/frame.h"

namespace dw {

void Level3::start() {
  listen(levelUI, &LevelThreeUI::GameStartAction, &Level3::GameStartMethod);
  dogTest->setEnabled(false);
  dogTest->isGameStart = false;
  beginLevel();
  dogTest->startCount = false;
  dogTest->countTime = 0;
}

void Level3::GameStartMethod() {
  dogTest->setEnabled(true);
  dogTest->isGameStart = true;
  for (Image* tile : {levelUI->redBk.get(), levelUI->yellowBk.get(), levelUI->blueBk.get()}) {
    // An unset tile is skipped, so the remaining tiles still appear and grow to kTileScale.
    if (!tile) continue;
    tile->gameObject().setActive(true);
    tweens().scaleLocal(&tile->gameObject(), Vec3(kTileScale), kTileSeconds).setEase(Ease::OutQuad);
  }
  dogTest->startCount = true;
  startCount = true;
}

}  // namespace dw
