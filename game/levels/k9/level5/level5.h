#pragma once
// Level5: the drug search. The player steers the police dog with the joystick; a fan in front of the
// dog turns red while the drug is near its heading (and a pulsing cue shows above the dog, so the
// signal reads without telling red from green and over the desks), and once the dog is within 1 unit
// the drawer opens, the drug comes out and the level is won. The level cannot be lost.
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/level_lifecycle.h"

namespace dw {

class CanvasParent;
class JoyStickPanel;
class LevelFiveUI;
class MeshRenderer;
class ParticleSystem;
class Transform;

class Level5 : public LevelController {
 public:
  Level5() : LevelController({Track::K9, 5}) {}

  /// The fan's full opening (degrees) and reach (units) that the sniffing tint tests.
  static constexpr float kSniffAngle = 60.0f;
  static constexpr float kSniffRadius = 1.5f;
  /// The dog finds the drug closer than this.
  static constexpr float kFindDistance = 1.0f;
  /// Fan colours: red while the drug is in the fan, green otherwise (alpha 150 of 255).
  static constexpr Color kInsideColor{1.0f, 0.0f, 0.007843138f, 0.5882353f};
  static constexpr Color kOutsideColor{0.0f, 1.0f, 0.09411765f, 0.5882353f};
  /// The cue above the dog grows and shrinks by this share of its size, this many times a second.
  static constexpr float kCuePulse = 0.18f;
  static constexpr float kCuePulsesPerSecond = 2.0f;

  /// The dog: carries PlayerMoveBehaviour and an animator.
  Ref<GameObject> player;
  /// The hidden drug: carries a highlight.
  Ref<GameObject> drugTrans;
  /// A joystick panel of the level.
  Ref<JoyStickPanel> joyStickPanel;
  Ref<LevelFiveUI> levelUI;
  /// Finds the joystick panel the dog's mover created.
  Ref<CanvasParent> canvasParent;
  /// Played when the drug has risen.
  Ref<ParticleSystem> sparkParticle;
  bool isFindDrug = false;
  bool isVictory = false;
  /// The sniffing fan in front of the dog, tinted every frame until the find.
  Ref<MeshRenderer> sector;
  /// The level's x-ray view; hidden at the find.
  Ref<GameObject> xRaySector;
  /// The drawer that hides the drug.
  Ref<GameObject> deskFirst;
  /// Shown and pulsing while the fan is red (optional).
  Ref<GameObject> sniffCue;

  void start() override;
  void update() override;
  void lateUpdate() override;

  /// Handler of the start button.
  void GameStartMethod();
  /// True when `attacked` lies inside the fan of `angle` degrees and `radius` along attacker's
  /// forward; tints `sector` red inside, green outside.
  bool UmbrellaAttack(const Transform& attacker, const Transform& attacked, float angle, float radius);
  /// The fan test on plain vectors. A target at the attacker's own position is outside.
  static bool InsideFan(Vec3 attackerPosition, Vec3 attackerForward, Vec3 attackedPosition, float angle,
                        float radius);

  // Steps run by name.
  void VictoryEffectPlay();
  void GameVictoryPanelAppear();

 private:
  void findDrug();
  void highlightDrug();
  void hideJoysticks();
  void drugRisen();
  void showBuilderFanAsSector();
  void showSniffCue(bool shown);
};

}  // namespace dw
