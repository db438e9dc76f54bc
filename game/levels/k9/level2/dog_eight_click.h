#pragma once
// DogEightClick: a tap anywhere makes the running dog jump; during the jump it moves at 4 units per
// second along its own forward for a little over 0.85 s.
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;

class DogEightClick : public Component {
 public:
  /// Jump speed along the dog's forward, units per second.
  static constexpr float kJumpSpeed = 4.0f;
  /// A jump ends in the first frame after this many seconds.
  static constexpr float kJumpSeconds = 0.85f;

  /// Taps are accepted once the level has started.
  bool isGameStart = false;
  /// The dog's own animator, looked up at start.
  Ref<Animator> animator;
  /// A jump is under way.
  bool isJump = false;
  /// The dog has died or won: taps no longer jump.
  bool isLose = false;
  bool isVictory = false;

  void start() override;
  void update() override;

  /// Seconds since the current jump began.
  float jumpSeconds() const { return jumpTime; }

 private:
  float jumpTime = 0;
};

}  // namespace dw
