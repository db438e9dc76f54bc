/*
 * Turns the state of the primary pointer into down, drag and up calls on the components of one
 * object. A press picks the object by raycast and stores it in pressed_; later frames send drags
 * while the pointer is held, and the first frame without it sends the up call and forgets the
 * object.
 */
#include "engine/physics/collider_pointer.h"

#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace dw {

namespace {

// The pointers are copied first, so a handler that adds components does not invalidate the loop.
template <typename Call>
void sendTo(GameObject& object, Call call) {
  std::vector<Component*> targets;
  for (const auto& c : object.components()) targets.push_back(c.get());
  for (Component* c : targets) {
    if (!c->isDestroyed()) call(*c);
  }
}

}  // namespace

void ColliderPointer::run(Runtime& runtime) {
  Input* input = runtime.find<Input>();
  PhysicsWorld* world = runtime.find<PhysicsWorld>();
  if (!input || !world) return;
  if (input->pointerPressed()) {
    pressed_.reset();
    if (!pointerOverUi || !pointerOverUi()) {
      RaycastHit hit;
      if (world->raycastFromScreen(input->pointerPosition(), hit)) {
        GameObject& target = hit.gameObject();
        pressed_.reset(&target);
        sendTo(target, [](Component& c) { c.onPointerDownObject(); });
        // Read again because a component's handler may have destroyed the object or started
        // another press.
        if (GameObject* still = pressed_.get()) objectPressed.invoke(*still);
      }
    }
    // A tap (press and release in one frame) releases next frame.
    return;
  }
  GameObject* target = pressed_.get();
  if (!target) return;
  if (input->pointerHeld()) {
    sendTo(*target, [](Component& c) { c.onPointerDragObject(); });
  } else {
    // Cleared before the handlers run, so pressedObject() is already null inside
    // onPointerUpObject.
    pressed_.reset();
    sendTo(*target, [](Component& c) { c.onPointerUpObject(); });
  }
}

}  // namespace dw
