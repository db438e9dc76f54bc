#include "game/levels/service/level1/blind_person_c.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/device.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "game/levels/service/level1/camera_controller.h"

namespace dw {

void BlindPersonC::start() {
  animator.reset(getComponent<Animator>());
  controller.reset(getComponent<CharacterController>());
  // Each attempt gives him his own pace: 0.6 to 1.4 times the normal speed of his walk.
  if (Animator* a = animator.get()) a->speed = 1.0f + device().randomFloat(-kPaceSpread, kPaceSpread);
}

void BlindPersonC::update() {
  Runtime& rt = Runtime::current();
  const float dt = rt.time().deltaTime;
  Animator* a = animator.get();
  if (GameObject* target = targetObj.get()) {
    const Vec3 targetPos = target->transform().position();
    const Vec3 root = a ? a->rootPosition() : transform().position();
    const float d = glm::distance(targetPos, root);
    if (d > kFollowDistance && !isVictory) {
      if (a) a->setFloat("Speed", 1.0f, speedDampTime, kDampStepScale * dt);
      if (CharacterController* cc = controller.get()) cc->move(transform().forward() * dt);
      const Quat look = math::lookRotation(targetPos - transform().position());
      transform().setRotation(math::nlerp(transform().rotation(), look, kTurnRate * dt));
    } else if (a) {
      a->setFloat("Speed", 0.0f, speedDampTime, kDampStepScale * dt);
    }
  }
  // Letting go of the screen stops his walk at once; he walks on next frame if still too far.
  if (rt.get<Input>().pointerReleased() && a) a->setFloat("Speed", 0.0f);
}

void BlindPersonC::onAnimatorMove() {
  // Only the clips' turn applies; he moves through his controller alone.
  if (Animator* a = animator.get()) transform().setRotation(a->rootRotation());
}

void BlindPersonC::onCollisionEnter(const Collision& collision) {
  // Once he has tripped this component is on its way out: his later contacts are not his any more.
  if (!isAlive()) return;
  if (collision.tag() == "Barrier") {
    if (Animator* a = animator.get()) a->setBool("Trip", true);
    if (ParticleSystem* smoke = smokeParticle.get()) smoke->play();
    Scene& s = scene();
    if (auto* body = getComponent<Rigidbody>()) s.destroy(body);
    if (auto* capsule = getComponent<CapsuleCollider>()) s.destroy(capsule);
    if (CharacterController* cc = controller.get()) s.destroy(cc);
    s.destroy(this);
    if (CameraController* cam = cameraController.get()) cam->player.reset(&gameObject());
    loseAction.invoke();
  }
  if (collision.name() == "Victory") victoryAction.invoke();
}

}  // namespace dw
