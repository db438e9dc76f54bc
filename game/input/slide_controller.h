#pragma once
// SlideController: a dog that sits, jumps or walks and turns when the player swipes across it.
#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"
#include "game/input/slide_type.h"

namespace dw {


/// Reads one kind of swipe that starts on its own object and sets the animation bools "Sit", "Jump"
/// and "Walk". A swipe counts when it is longer than 100 pixels along the judged axis.
class SlideController : public Component {
 public:
  /// Pixels a swipe must exceed along its axis.
  static constexpr float kThreshold = 100.0f;
  /// Seconds the sit and the jump of the up-or-down mode last.
  static constexpr float kLieSeconds = 4.22f;
  static constexpr float kJumpSeconds = 1.11f;
  /// Seconds a left or right swipe walks and turns.
  static constexpr float kTurnSeconds = 1.0f;

  /// Pointer position when the press began and when it ended (pixels).
  Vec3 startPos{0};
  Vec3 endPos{0};
  /// This frame's pointer ray result.
  RaycastHit hit;
  /// The object's own animation controller (taken at start).
  Ref<Animator> animator;
  /// Which swipes this object accepts (designer-set).
  SlideType slideType = SlideType::Down;
  /// The current press began on an object of this object's name.
  bool isHit = false;
  bool isLie = false;
  float lieTime = 0;
  bool isJump = false;
  float jumpTime = 0;
  bool isLeft = false;
  float leftTime = 0;
  bool isRight = false;
  float rightTime = 0;

  void start() override;
  void update() override;

 private:
  void judge();
  void setBool(const char* name, bool value);
  void turnTowards(float yaw, float deltaTime);
};

}  // namespace dw
