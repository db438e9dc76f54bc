#pragma once
// Level3: the bomb level's controller. It only starts the level; the dog's DogTest runs the puzzle,
// decides the outcome and shows the result panels.
#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class DogTest;
class LevelThreeUI;

class Level3 : public LevelController {
 public:
  Level3() : LevelController({Track::K9, 3}) {}

  /// Scale of the progress tiles once they are shown, and how long they take to grow.
  static constexpr float kTileScale = 0.8f;
  static constexpr float kTileSeconds = 0.5f;

  Ref<LevelThreeUI> levelUI;
  Ref<DogTest> dogTest;
  // The controller's own play-time pair is reset and started but never counts: the dog's reports.

  void start() override;

  /// Handler of the tap-to-start slot.
  void GameStartMethod();
};

}  // namespace dw
