#pragma once
// Level6: the last police-dog level. A needle swings across a gauge; a press while it is in the green
// zone makes the dog bite the suspect's padded sleeve, a press outside loses. Then the player drags a
// circle to and fro: every moving frame grows a green bar, and a full bar wins the track.
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class AutoRotate;
class CircleDrag6;
class Input;
class LevelSixUI;

class Level6 : public LevelController {
 public:
  Level6() : LevelController({Track::K9, 6}) {}

  /// Bar growth per frame of sideways drag of kTunedFrameTime, and the bar scale that wins.
  static constexpr float kGrowPerFrame = 0.0055f;
  static constexpr float kTunedFrameTime = 1.0f / 60.0f;
  static constexpr float kFullBar = 1.18f;
  /// The circle counts within this distance of where the drag began (strictly), when it moved at
  /// least kMinStep sideways since the last sample.
  static constexpr float kDragWindow = 200.0f;
  static constexpr float kMinStep = 3.0f;
  /// Seconds the missed bite plays before the lose step is scheduled.
  static constexpr float kMissSeconds = 0.16f;
  /// Local y of the bite button on and off screen.
  static constexpr float kBiteBtnShownY = -445.6f;
  static constexpr float kBiteBtnHiddenY = -1031.0f;

  /// Play has started: every press is a bite attempt until one decides.
  bool isGameStart = false;
  Ref<LevelSixUI> levelUI;
  /// Shows the hold; on at a hit, off at victory.
  Ref<GameObject> dragParent;
  /// The dog's animator.
  Ref<Animator> playerAnimator;
  /// The suspect; carries an animator.
  Ref<GameObject> male;
  Vec2 startPos{0};
  Vec2 endPos{0};
  bool isVictory = false;
  Vec2 endPosOne{0};
  Vec2 endPosTwo{0};
  /// A missed bite is playing.
  bool isStartBite = false;
  float biteTime = 0;
  float leisureTime = 0;
  bool isLeisure = false;
  /// The dragger on the circle.
  Ref<CircleDrag6> circleDrag;
  bool isStartDrag = false;

  void start() override;
  void update() override;

  void GameStartMethod();
  /// A bite attempt: a press after the start, or the bite button's click.
  void BiteMethod();
  void BiteBtnAppear();
  void BiteBtnDisapear();
  /// The idle hint (nothing calls it; the template may).
  void HandSlide();
  /// Schedules the step `methodName` after `time` seconds.
  void Delay(const std::string& methodName, float time);

  // Steps run by name.
  void UIActive();
  void MaleAnimatorPlaySpeed();
  void NextTime();
  void GameLose();
  void GameVictoryPanelAppear();

  /// The shake rule: the circle stays strictly within the window around where the drag began and
  /// moved at least the minimum step sideways since the last sample.
  /// `minStep` is the sideways step a sample must beat (kMinStep at 60 fps; less at higher rates).
  static bool ShakeCounts(Vec2 startPos, Vec2 endPos, Vec2 endPosOne, Vec2 endPosTwo, float minStep = kMinStep);

 private:
  enum class Bite { Undecided, Hit, Missed };

  AutoRotate* needle() const;
  Animator* maleAnimator() const;
  Vec2 circlePosition() const;
  void setDrag(bool on);
  // The steps of a frame, in order after the counter and the bite attempt.
  void shakeCircle(const Input& input, float dt);  // while the circle reports a drag
  void releaseCircle();
  void winOnFullBar();
  void playMissedBite(float dt);
  void hideIdleHint(const Input& input, float dt);

  Bite bite_ = Bite::Undecided;
  Ref<AutoRotate> missedNeedle_;
};

}  // namespace dw
