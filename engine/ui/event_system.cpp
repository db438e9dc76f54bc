/*
 * Turns the polled pointer into down, drag, up and click events on UI elements. Each frame run()
 * refreshes the layout, copies the pointer into data_ and then handles press, held movement and
 * release, in that order. The press picks its targets by raycast and keeps them in pressTarget_
 * and clickTarget_; the later steps work from those and fetch them again after handlers have run,
 * since a handler may destroy them. The release ends by clearing them.
 */
#include "engine/ui/event_system.h"

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_layout.h"

namespace dw {
namespace {

// Walks from the object up to the root; a disabled or destroyed match is passed over and the
// search goes on above it.
template <typename T>
T* nearestActive(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent()) {
    for (T* t : o->getComponents<T>()) {
      if (t->isActiveAndEnabled() && ui::isLive(*t)) return t;
    }
  }
  return nullptr;
}

void send(const EventBindings& bindings, Action<>& listeners) {
  bindings.invoke();
  listeners.invoke();
}

}  // namespace

EventSystem::EventSystem() : runtime_(Runtime::hasCurrent() ? &Runtime::current() : nullptr) {}

// Before the first run() runtime_ may be unset, so the current runtime is then looked up on each
// call.
Scene* EventSystem::scene() const {
  if (runtime_) return &runtime_->scene();
  return Runtime::hasCurrent() ? &Runtime::current().scene() : nullptr;
}

std::vector<Graphic*> EventSystem::raycastAll(Vec2 pixel) const {
  std::vector<Graphic*> hits;
  Scene* s = scene();
  if (!s) return hits;
  ui::refreshLayout(*s);
  const std::vector<Graphic*> order = ui::graphicsInDrawOrder(*s);
  // Draw order runs bottom to top, so walking it backwards puts the topmost hit first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->isRaycastable() && (*it)->contains(pixel)) hits.push_back(*it);
  }
  return hits;
}

GameObject* EventSystem::raycast(Vec2 pixel) const {
  const std::vector<Graphic*> hits = raycastAll(pixel);
  return hits.empty() ? nullptr : &hits.front()->gameObject();
}

bool EventSystem::isOverUi(Vec2 pixel) const { return raycast(pixel) != nullptr; }

bool EventSystem::isPointerOverUi() const {
  if (!runtime_) return false;
  const Input* input = runtime_->find<Input>();
  return input && isOverUi(input->pointerPosition());
}

void EventSystem::run(Runtime& runtime) {
  runtime_ = &runtime;
  Input* input = runtime.find<Input>();
  if (!input) return;
  ui::refreshLayout(runtime.scene());
  data_.position = input->pointerPosition();
  data_.delta = input->pointerDelta();
  // Press and release can both fall in one frame; the release then still finds the targets just
  // set.
  if (input->rawPointerPressed()) press(data_.position);
  if (pressActive_ && !input->rawPointerPressed()) moveWhileHeld();
  if (pressActive_ && input->rawPointerReleased()) release(data_.position);
}

void EventSystem::press(Vec2 position) {
  pressActive_ = true;
  data_.pressPosition = position;
  data_.dragging = false;
  GameObject* hit = raycast(position);
  data_.pressed.reset(hit);

  PointerEvents* target = nearestActive<PointerEvents>(hit);
  pressTarget_.reset(target);
  Button* button = nearestActive<Button>(hit);
  // A nearest button that is not interactable ends the search: no button above it takes the click
  // instead.
  if (button && !button->interactable) button = nullptr;
  clickTarget_.reset(button);
  if (button) {
    button->pressed_ = true;
    if (Input* input = runtime_->find<Input>(); input && button->claimsPress) input->claimPointer();
  }

  const Canvas* canvas = hit ? Canvas::rootOf(*hit) : nullptr;
  // With a scale factor of 2 the threshold is 20 pixels, so travel of (12, 16) begins a drag: 400
  // is not below 400.
  dragThresholdPixels_ = kDragThreshold * (canvas ? canvas->scaleFactor() : 1.0f);

  // Copied before pointer-down is sent, as its handlers may already destroy the target.
  pointerUpAtPress_ = target ? target->onPointerUp : EventBindings{};
  endDragAtPress_ = target ? target->onEndDrag : EventBindings{};
  if (target) send(target->onPointerDown, target->pointerDownAction);
}

void EventSystem::moveWhileHeld() {
  PointerEvents* target = pressTarget_.get();
  const bool reachable = target && target->isActiveAndEnabled() && ui::isLive(*target);
  if (!data_.dragging) {
    if (!reachable) return;
    const Vec2 travel = data_.position - data_.pressPosition;
    if (glm::dot(travel, travel) < dragThresholdPixels_ * dragThresholdPixels_) return;
    data_.dragging = true;
    send(target->onBeginDrag, target->beginDragAction);
    // A handler may have hidden or destroyed the element.
    target = pressTarget_.get();
    if (target && target->isActiveAndEnabled() && ui::isLive(*target)) send(target->onDrag, target->dragAction);
    return;
  }
  if (reachable && (data_.delta.x != 0.0f || data_.delta.y != 0.0f)) send(target->onDrag, target->dragAction);
}

void EventSystem::release(Vec2 position) {
  pressActive_ = false;
  if (Button* pressedButton = clickTarget_.get()) pressedButton->pressed_ = false;

  if (PointerEvents* target = pressTarget_.get()) {
    send(target->onPointerUp, target->pointerUpAction);
  } else {
    pointerUpAtPress_.invoke();
  }

  // Fetched again because the pointer-up handlers may have destroyed, hidden or disabled the
  // button.
  Button* button = clickTarget_.get();
  if (button && button->isActiveAndEnabled() && button->interactable && ui::isLive(*button)) {
    Button* over = nearestActive<Button>(raycast(position));
    if (over == button) button->click();
  }

  // The flag is cleared only afterwards, so end-drag handlers still read dragging as true.
  if (data_.dragging) endDrag();
  data_.dragging = false;
  pressTarget_.reset();
  clickTarget_.reset();
  pointerUpAtPress_ = {};
  endDragAtPress_ = {};
}

void EventSystem::endDrag() {
  if (PointerEvents* target = pressTarget_.get()) {
    send(target->onEndDrag, target->endDragAction);
  } else {
    endDragAtPress_.invoke();
  }
}

}  // namespace dw
