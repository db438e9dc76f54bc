#pragma once
// Level1: the prototype of the first police-dog level. Tapping a person turns the dog towards them
// for 0.4 s, then the bark and no-bark buttons appear; LevelOneUI judges the choice.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/component.h"

namespace dw {

class Animator;
class LevelOneUI;

class Level1 : public Component {
 public:
  /// This frame's pointer-ray result.
  RaycastHit hit;
  /// The dog (animation bools "Walk" and "Bark").
  Ref<GameObject> dogPolice;
  /// The man who carries drugs (animation bool "Fear").
  Ref<GameObject> haveDrugMale;
  Ref<GameObject> girl;
  /// Turning towards the man / towards the girl.
  bool isRight = false;
  bool isLeft = false;
  /// Seconds spent in the current turn towards the man / the girl.
  float rightTime = 0;
  float leftTime = 0;
  /// The dog's animator, taken when the level starts.
  Ref<Animator> animator;
  Ref<GameObject> barkBtn;
  Ref<GameObject> noBarkBtn;
  Ref<GameObject> nextBtn;
  /// Which person is selected (read by LevelOneUI).
  bool isGirl = false;
  bool isMale = false;
  Ref<LevelOneUI> levelOneUI;
  /// Once true, taps on people are ignored.
  bool isNoRotate = false;

  void start() override;
  void update() override;
  void onDestroy() override;

  /// Shows or hides the bark and no-bark buttons.
  void BarkButtonActive(bool active);
  /// Locks the selection.
  void NoRotate();
  /// The dog barks.
  void DogBarkMetod();
  /// The dog stops barking.
  void DogNoBarkMetod();

 private:
  void turnTowards(const Ref<GameObject>& target, bool& turning, float& turnTime);
  void setManFear(bool on);
};

}  // namespace dw
