#pragma once
// DogTenC: the dog of the obedience drill reads one swipe command at a time (down: sit, up: jump,
// left: step left, right: step right) and reports when each command has played out.
#include <string>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"
#include "game/input/slide_type.h"

namespace dw {

class Animator;

class DogTenC : public Component {
 public:
  /// Pixels a swipe must travel along the stage's axis (strictly more).
  static constexpr float kSwipePixels = 100.0f;
  /// Seconds each command plays before the next one is read.
  static constexpr float kSitSeconds = 2.814f;
  static constexpr float kJumpSeconds = 1.11f;
  static constexpr float kStepSeconds = 1.0f;
  /// Seconds after an accepted swipe before its hint hides.
  static constexpr float kHintHideDelay = 0.5f;

  /// Pointer position at the last press and at the last release, in screen pixels.
  Vec3 startPos{0};
  Vec3 endPos{0};
  /// This frame's pointer ray.
  RaycastHit hit;
  /// The dog's animation controller, taken from its own object at start.
  Ref<Animator> animator;
  /// The last press was on the dog itself.
  bool isHit = false;
  bool isLie = false;
  float lieTime = 0;
  bool isJump = false;
  float jumpTime = 0;
  bool isLeft = false;
  float leftTime = 0;
  bool isRight = false;
  float rightTime = 0;
  /// The command the dog waits for; Left_Right after victory, which no stage reads.
  SlideType slideType = SlideType::Down;
  /// The swipe hints, each hidden 0.5 s after its swipe.
  Ref<GameObject> slideDown;
  Ref<GameObject> slideUp;
  Ref<GameObject> slideLeft;
  Ref<GameObject> slideRight;
  /// Fired when the sit, the jump, the step left and the step right have played out.
  Action<> SlideUpAction;
  Action<> SlideLeftAction;
  Action<> SlideRightAction;
  Action<> GameVictoryAction;

  void start() override;
  void update() override;

  /// Steps run by name: hide the hint of that name.
  void SlideDown();
  void SlideUp();
  void SlideLeft();
  void SlideRight();
  /// Called by the "Left" and "Right" clips: the step to the screen's left, then to its right.
  void DogTurnLeft();
  void DogTurnRight();
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);

 private:
  void setBool(const char* name, bool value);
  void readPress(bool logHit);
  /// The four stages; each reads a press and judges a release on its own axis.
  void downStage();
  void upStage();
  void leftStage();
  void rightStage();
  void advanceTimers();
};

}  // namespace dw
