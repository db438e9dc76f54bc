/*
 * Steers the dog from a held pointer in two stages each frame. followPointer casts a ray, then
 * turns and moves the dog and sets isWalk; update then turns isWalk and walkTime into the "Walk"
 * and "Run" animator bools. Movement speed is the same in both animations. A release hides the
 * marker and clears the walking state.
 */
#include "game/levels/k9/prototype/dog_follow.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/event_system.h"

namespace dw {

namespace {
constexpr float kRunAfterSeconds = 1.0f;
constexpr float kTurnRate = 5.0f;

void setBool(const Ref<Animator>& animator, const char* name, bool value) {
  if (Animator* a = animator.get()) a->setBool(name, value);
}

bool pointerOverUi() {
  const auto* events = Runtime::current().find<EventSystem>();
  return events && events->isPointerOverUi();
}
}  // namespace

void DogFollow::start() { animator.reset(getComponent<Animator>()); }

void DogFollow::followPointer(float dt) {
  const Input& input = Runtime::current().get<Input>();
  hit = RaycastHit{};
  auto* physics = Runtime::current().find<PhysicsWorld>();
  // With nothing under the pointer there is no target this frame: the dog neither turns nor moves.
  if (!physics || !physics->raycastFromScreen(input.pointerPosition(), hit)) return;

  Transform& dog = transform();
  const Vec3 position = dog.position();
  // Taking the dog's own height keeps the turn level and the distance horizontal, whatever height
  // the ray hit.
  const Vec3 target(hit.point.x, position.y, hit.point.z);  // the dog never climbs
  if (GameObject* marker = sphere.get()) {
    marker->setActive(true);
    marker->transform().setPosition(target);
  }
  // The blend closes a share of the remaining turn: at 60 fps about 0.083 per frame, so the dog
  // turns fast at first and then eases in.
  dog.setRotation(math::nlerp(dog.rotation(), math::lookRotation(target - position), dt * kTurnRate));
  isWalk = true;
  // Clearing isWalk here stops update from setting "Walk" again in this same frame. walkTime is
  // kept, so if the held point moves away after more than 1 s of walking, the dog runs at once.
  if (glm::length(target - position) < kStopDistance) {
    isWalk = false;
    setBool(animator, "Run", false);
    setBool(animator, "Walk", false);
  } else {
    dog.setPosition(math::moveTowards(position, target, dt * kSpeed));
  }
}

void DogFollow::update() {
  const Input& input = Runtime::current().get<Input>();
  const float dt = Runtime::current().time().deltaTime;
  // A single held frame off the UI is enough to set steering_, and it stays set until the release.
  if (input.pointerHeld() && !pointerOverUi()) {
    steering_ = true;
    followPointer(dt);
  }

  if (input.pointerReleased()) {
    if (GameObject* marker = sphere.get()) marker->setActive(false);
    // A button's release leaves the dog's walk alone: its click may just have sent the dog walking.
    if (steering_) {
      setBool(animator, "Walk", false);
      setBool(animator, "Run", false);
    }
    steering_ = false;
    walkTime = 0;
    isWalk = false;
  } else if (isWalk) {
    if (walkTime > kRunAfterSeconds) {
      // followPointer sets isWalk again on the next held frame with a target out of reach, so this
      // does not end the movement.
      isWalk = false;
      setBool(animator, "Run", true);
      setBool(animator, "Walk", false);
    } else {
      walkTime += dt;
      setBool(animator, "Walk", true);
    }
  }

  if (input.keyPressed("F")) setBool(animator, "Bark", true);
  if (input.keyPressed("G")) setBool(animator, "Bark", false);
}

}  // namespace dw
