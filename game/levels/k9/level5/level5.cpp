/*
 * Runs a search level in which the player steers a dog until it comes close to a hidden object.
 * Each frame update tests whether the object lies in the fan ahead of the dog, which drives the
 * fan's tint and a pulsing cue, and then tests the plain distance. The first frame within
 * kFindDistance calls findDrug, which stops the dog and starts a chain of tweens leading to
 * drugRisen, the victory burst and the result panel. Separately, lateUpdate copies the fan mesh
 * built at run time onto the level's own renderer.
 */
#include "game/levels/k9/level5/level5.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"
#include "game/core/progress.h"
#include "game/input/joy_stick_panel.h"
#include "game/input/player_move_behaviour.h"
#include "game/levels/k9/level5/canvas_parent.h"
#include "game/levels/k9/level5/level_five_ui.h"
#include "game/util/draw_sector_solid.h"

namespace dw {

namespace {
constexpr float kRadToDeg = 57.29578f;

Animator* animatorOf(const Ref<GameObject>& object) {
  GameObject* o = object.get();
  return o ? o->getComponentInChildren<Animator>(true) : nullptr;
}

void setMoverEnabled(const Ref<GameObject>& dog, bool enabled) {
  if (GameObject* d = dog.get()) {
    if (auto* mover = d->getComponent<PlayerMoveBehaviour>()) mover->setEnabled(enabled);
  }
}
}  // namespace

void Level5::hideJoysticks() {
  for (JoyStickPanel* panel : gameObject().getComponentsInChildren<JoyStickPanel>()) panel->gameObject().setActive(false);
}

void Level5::start() {
  hideJoysticks();
  listen(levelUI, &LevelFiveUI::GameStartAction, &Level5::GameStartMethod);
  beginLevel();
}

void Level5::GameStartMethod() {
  setMoverEnabled(player, true);
  if (JoyStickPanel* panel = joyStickPanel.get()) panel->gameObject().setActive(true);
  // This panel is created at run time, so it is reached through the CanvasParent that looked it up
  // by name; if none was found, the step is skipped.
  if (CanvasParent* parent = canvasParent.get()) {
    if (GameObject* created = parent->joyStickPanel.get()) created->setActive(true);
  }
  if (MeshRenderer* fan = sector.get()) fan->gameObject().setActive(true);
  startCount = true;
}

// attackerForward must have length 1, or the dot product is not the cosine of the angle. `angle`
// is the full width of the fan and both limits are exclusive: with angle 60 and radius 5, a target
// 20 degrees off the axis at distance 4 is inside, while one at 40 degrees or at distance 5 is
// outside.
bool Level5::InsideFan(Vec3 attackerPosition, Vec3 attackerForward, Vec3 attackedPosition, float angle, float radius) {
  const Vec3 v = attackedPosition - attackerPosition;
  const float length = glm::length(v);
  // A target on the attacker itself has no direction: outside.
  if (!(length > 0.0f)) return false;
  const Vec3 n = v / length;
  // Rounding can push the dot product of two unit vectors just past 1; acos would give NaN.
  const float dot = std::clamp(glm::dot(n, attackerForward), -1.0f, 1.0f);
  const float degrees = std::acos(dot) * kRadToDeg;
  return degrees < angle / 2.0f && length < radius;
}

// Besides testing, this tints the fan. Update stops calling it after the find, so the fan then
// keeps its last colour.
bool Level5::UmbrellaAttack(const Transform& attacker, const Transform& attacked, float angle, float radius) {
  const bool inside = InsideFan(attacker.position(), attacker.forward(), attacked.position(), angle, radius);
  if (MeshRenderer* fan = sector.get()) fan->material().color = inside ? kInsideColor : kOutsideColor;
  return inside;
}

void Level5::update() {
  // 1. Counter.
  countPlayTime();
  GameObject* dog = player.get();
  GameObject* drug = drugTrans.get();
  if (!dog || !drug) return;

  // 2. Sniffing fan.
  if (!isFindDrug) showSniffCue(UmbrellaAttack(dog->transform(), drug->transform(), kSniffAngle, kSniffRadius));

  // 3. The find.
  if (glm::length(dog->transform().position() - drug->transform().position()) < kFindDistance) {
    // The dog stays within range after the find, so without this check findDrug would start its
    // tweens and timed steps again every frame.
    if (isVictory) {
      highlightDrug();
      return;
    }
    findDrug();
  }

  // 4. The found drug stays highlighted.
  if (isVictory) highlightDrug();
}

void Level5::lateUpdate() { showBuilderFanAsSector(); }

void Level5::showBuilderFanAsSector() {
  // The sector builder makes its own fan object at run time, where no template reference reaches
  // it. Its mesh is shown by the level's tinted `sector` (same parent, same placement), and the
  // builder's object stays hidden, so only one fan is ever drawn. This runs after every start and
  // update of the frame, before drawing.
  GameObject* built = DrawSectorSolid::go.get();
  MeshRenderer* fan = sector.get();
  if (!built || !fan || !DrawSectorSolid::mf) return;
  auto* filter = fan->getComponent<MeshFilter>();
  if (!filter) return;
  // A hidden builder object with the same mesh means the last copy still holds. A new mesh, or the
  // builder's object being active again, leads to a fresh copy.
  if (!built->activeSelf() && filter->mesh() == DrawSectorSolid::mf->mesh()) return;
  filter->setMesh(DrawSectorSolid::mf->mesh());
  GameObject& sectorObject = fan->gameObject();
  // The local placement copied below means the same only under the same parent, so the parent is
  // matched first.
  if (sectorObject.parent() != built->parent()) sectorObject.setParent(built->parent(), true);
  sectorObject.transform().setLocalPosition(built->transform().localPosition());
  sectorObject.transform().setLocalRotation(built->transform().localRotation());
  sectorObject.transform().setLocalScale(built->transform().localScale());
  built->setActive(false);
}

void Level5::showSniffCue(bool shown) {
  GameObject* cue = sniffCue.get();
  if (!cue) return;
  if (cue->activeSelf() != shown) cue->setActive(shown);
  if (!shown) return;
  // One full sine cycle per pulse: the scale swings between 1 - kCuePulse and 1 + kCuePulse.
  const float phase = static_cast<float>(Runtime::current().time().time) * kCuePulsesPerSecond * 6.2831853f;
  cue->transform().setLocalScale(Vec3(1.0f + kCuePulse * std::sin(phase)));
}

void Level5::highlightDrug() {
  if (GameObject* drug = drugTrans.get()) {
    if (auto* outline = drug->getComponentInChildren<Outline>(true)) outline->setEnabled(true);
  }
}

void Level5::findDrug() {
  isFindDrug = true;
  showSniffCue(false);
  if (GameObject* view = xRaySector.get()) view->setActive(false);
  setMoverEnabled(player, false);
  if (JoyStickPanel* panel = joyStickPanel.get()) panel->setEnabled(false);
  hideJoysticks();
  if (Animator* a = animatorOf(player)) a->setFloat("Blend", 0.0f);
  highlightDrug();
  isVictory = true;

  Tweens& tweens = Tweens::current();
  if (GameObject* drawer = deskFirst.get()) {
    tweens.moveLocalZ(drawer, drawer->transform().localPosition().z + 0.38f, 1.0f);
  }
  // Update has already returned if drugTrans is unset. The callback runs a second later, so it
  // looks the object up again.
  GameObject* drug = drugTrans.get();
  tweens.moveLocalX(drug, drug->transform().localPosition().x + 0.7f, 1.0f).onComplete(*this, [this] {
    GameObject* d = drugTrans.get();
    if (!d) return;
    // The rise waits for the sideways move to finish: 0.7 along x in the first second, then 1.0 up
    // in the next.
    Tweens::current().moveLocalY(d, d->transform().localPosition().y + 1.0f, 1.0f).onComplete(*this, [this] {
      drugRisen();
    });
  });
}

void Level5::drugRisen() {
  if (ParticleSystem* sparks = sparkParticle.get()) sparks->play();
  // Both delays count from this call, so the burst comes about 2.5 seconds after the find and the
  // panel about 3.5.
  invoke("VictoryEffectPlay", 0.5f);
  invoke("GameVictoryPanelAppear", 1.5f);
}

void Level5::VictoryEffectPlay() {
  if (Animator* a = animatorOf(player)) a->setBool("Happy", true);
  lifecycle::victoryBurst(3.0f);
}

void Level5::GameVictoryPanelAppear() {
  showResult(true, levelUI->panel.get());
}

}  // namespace dw
