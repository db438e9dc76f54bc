#pragma once
// LevelTenUI: the on-screen part of the obedience drill: tap-to-start, the four swipe hints and the four
// instructions.
#include "game/levels/level_ui.h"

namespace dw {

class LevelTenUI : public LevelUI {
 public:
  /// Hint hands, one per command.
  Ref<GameObject> slideDown;
  Ref<GameObject> slideUp;
  Ref<GameObject> slideLeft;
  Ref<GameObject> slideRight;
  /// Instructions, one per command.
  Ref<GameObject> sit;
  Ref<GameObject> jump;
  Ref<GameObject> left;
  Ref<GameObject> right;
};

}  // namespace dw
