#pragma once
// Level12: the stretch to the hand. The man holds out his hand; while the player pulls the circle up,
// the dog's stretch plays, and it pauses whenever the pull stops. One second of pulling in all wins
// and completes the service track. There is no defeat.
#include <string>

#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class CircleDrag;
class LevelTwelveUI;

class Level12 : public LevelController {
 public:
  Level12() : LevelController({Track::Service, 6}) {}

  /// Seconds of pulling in all that win (reached or passed).
  static constexpr float kPullSeconds = 1.0f;
  /// Seconds from the start tap to the man's hand and to the circle.
  static constexpr float kStretchHandDelay = 1.0f;
  static constexpr float kCircleDelay = 2.0f;
  /// Distance of the victory burst in front of the camera, and the delay before the winner panel.
  static constexpr float kBlastDistance = 2.0f;
  static constexpr float kVictoryDelay = 1.0f;
  /// The stroke sequence: seconds of stretching before the stroke.
  static constexpr float kStrokeAfter = 1.0f;

  Ref<LevelTwelveUI> levelUI;
  /// Set when play starts; nothing else reads it.
  bool isGameStart = false;
  /// The man and the dog; each carries an animation controller.
  Ref<GameObject> male;
  Ref<GameObject> player;
  bool isVictory = false;
  /// The dragger on the circle image.
  Ref<CircleDrag> circleDrag;
  /// Total time the circle has been pulled up; never reset.
  float startTime = 0;
  /// The stroke sequence that nothing starts: the stretch is held, and for how long.
  bool isStretchHand = false;
  float stretchHandTime = 0;

  void start() override;
  void update() override;

  void GameStartMethod();
  /// Schedules the man's stretch after 1 s.
  void Init();
  /// Steps run by name.
  void MaleStretchHand();
  void CircleUIAppear();
  void VictoryMethod();
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);
  /// The stroke sequence (no action slot fires these): start and cancel the dog's stretch.
  void StartStretchHandMethod();
  void CancelStretchHandMethod();
  /// Frame step of the stroke sequence: after 1 s of stretching both stroke, and the level is won.
  void Stroke();

 private:
  Animator* dogAnimator() const;
  Animator* maleAnimator() const;
};

}  // namespace dw
