/*
 * Ends the level when the man enters the goal: it reports the win, then walks him and the dog off
 * and removes them. onTriggerEnter() does the one-time work, and update() keeps both walking
 * animations going while isVictory is set.
 */
#include "game/levels/service/level1/trigger_victory.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "game/levels/service/level1/camera_controller.h"

namespace dw {

namespace {
Animator* animatorOf(const Ref<GameObject>& object) {
  GameObject* o = object.get();
  return o ? o->getComponent<Animator>() : nullptr;
}
}  // namespace

void TriggerVictory::update() {
  if (!isVictory) return;
  // Both keep walking until they are removed.
  if (Animator* a = animatorOf(male)) a->setFloat("Speed", 1.0f);
  if (Animator* a = animatorOf(dog)) a->setFloat("Blend", 1.0f);
}

void TriggerVictory::onTriggerEnter(Collider& other) {
  GameObject& entering = other.gameObject();
  // Other objects, the dog included, pass through without effect unless they bear this name.
  if (entering.name() != kManName) return;
  isVictory = true;
  male.reset(&entering);
  if (Camera* cam = Camera::main()) {
    // The camera lets go before the walk-off, so it stays at the goal.
    if (auto* follow = cam->getComponent<CameraController>()) follow->player.reset();
  }
  // Switched off before the report so that another entry does not repeat it.
  if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
  GameVictoryAction.invoke();

  const float dt = Runtime::current().time().deltaTime;
  if (Animator* a = animatorOf(male)) a->setFloat("Speed", 1.0f);
  Transform& man = entering.transform();
  man.translate(man.forward() * dt);
  if (Animator* a = animatorOf(dog)) a->setFloat("Blend", 1.0f);

  Tweens& tweens = Tweens::current();
  if (GameObject* d = dog.get()) {
    // The target is relative to the dog's own position, as the man's is to his, so each covers the
    // same distance.
    tweens.moveLocalZ(d, d->transform().localPosition().z + kWalkOffDistance, kWalkOffSeconds);
  }
  tweens.moveLocalZ(&entering, man.localPosition().z + kWalkOffDistance, kWalkOffSeconds);
  // kRemoveDelay has to outlast kWalkOffSeconds for the walk to finish before he is removed.
  scene().destroy(&entering, kRemoveDelay);
  if (GameObject* d = dog.get()) scene().destroy(d, kRemoveDelay);
  log::info("{}", 2);
}

}  // namespace dw
