#pragma once
// DogTest: the bomb puzzle on the dog. A tapped wire sends the dog over to bite it through; the wires
// must go blue, red, yellow. A wrong cut sets the bomb off and throws the dog; three right cuts win.
// The dog also counts the play time and shows the result panels: the level's skeleton is shared with
// Level3, which only starts the level.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class Animator;
class LevelThreeUI;
class ParticleSystem;
class SkinnedMeshRenderer;

class DogTest : public LevelController {
 public:
  DogTest() : LevelController({Track::K9, 3}) {}

  /// The wires in the order taps try them.
  enum Wire { Red, Yellow, Blue };
  /// Walk to a wire (and back), the wait before the snap piece vanishes, and the bite's length.
  static constexpr float kWalkSeconds = 1.0f;
  static constexpr float kSnapDelay = 0.7f;
  static constexpr float kBiteSeconds = 0.8f;
  /// From the wrong cut to the explosion and to the lose panel; from the third cut to the winner panel.
  static constexpr float kBombDelay = 0.05f;
  static constexpr float kLosePanelDelay = 1.5f;
  static constexpr float kVictoryPanelDelay = 2.0f;
  static constexpr float kBurstDistance = 1.5f;

  /// Where the dog stands to bite a wire, and which way it faces there (local).
  static Vec3 standPoint(Wire wire);
  static Vec3 facing(Wire wire);
  /// True when biting `wire` now is a right cut, given which snap pieces are still intact.
  static bool isRightCut(Wire wire, bool redIntact, bool yellowIntact, bool blueIntact);

  /// Taps are accepted.
  bool isGameStart = false;
  /// The latest pointer ray-cast result.
  RaycastHit hit;
  Ref<LevelThreeUI> levelThreeUI;
  /// The dog's own animator, looked up at start.
  Ref<Animator> animator;
  /// The dog's model, tumbled when the bomb goes off.
  Ref<GameObject> dogChildren;
  /// The dog is inside the volume "Left", "Right" or "Forward".
  bool isLeft = false, isRight = false, isForward = false;
  /// A bite on that wire is under way.
  bool startBiteRed = false, startBiteYellow = false, startBiteBlue = false;
  /// Seconds since the current bite began.
  float biteTime = 0;
  /// The intact middle piece of each wire.
  Ref<GameObject> yellowSnap, blueSnap, redSnap;
  /// Red, yellow, blue cut in order.
  bool isVictoryOne = false, isVictoryTwo = false, isVictoryThree = false;
  /// Red, yellow, blue cut out of order.
  bool isLoseOne = false, isLoseTwo = false, isLoseThree = false;
  /// The wire may be tapped.
  bool isCanClickRed = true, isCanClickYellow = true, isCanClickBlue = true;
  /// The dog's local position at start, and its rest orientation.
  Vec3 dogStartPos{0};
  Vec3 startRotation{0, -19.407f, 0};
  Ref<ParticleSystem> biteParticle;
  Ref<ParticleSystem> explosionParticle;
  Ref<GameObject> bomb;
  /// The dog's figure; its shadow goes when the red or yellow wire blows up.
  Ref<SkinnedMeshRenderer> shepherb;

  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // Steps run by name.
  void RedSnapDisAppear();
  void YellowSnapDisAppear();
  void BlueSnapDisAppear();
  void BombPlay();
  void GameVictoryPanelAppear();
  void GameLosePanelAppear();

 private:
  void walkTo(Wire wire);
  void startVolumeBite(Vec3 rotation, bool& biteFlag);
  void biteStep(Wire wire);
  void rightCut(Wire wire);
  void walkBack(Wire wire);
  void loseStep(Wire wire);
  bool& biteFlag(Wire wire);
  bool& victoryFlag(Wire wire);
  bool& loseFlag(Wire wire);
  Ref<GameObject>& snap(Wire wire);
  void setBool(const char* name, bool value);

  bool thrown_[3] = {false, false, false};
};

}  // namespace dw
