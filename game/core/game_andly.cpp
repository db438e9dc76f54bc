/*
 * Initializes the shared analytics client when the component starts.
 */
#include "game/core/game_andly.h"

#include "game/core/progress.h"

namespace dw {

void GameAndly::start() { analytics().initialize(); }

}  // namespace dw
