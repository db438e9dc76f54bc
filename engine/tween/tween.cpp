/*
 * A handle that looks its tween's record up by serial number on every call. Without an owner or a
 * record, setters do nothing and still return the handle, so chains keep working.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/tween/tweens.h"

namespace dw {

Tween& Tween::setEase(Ease ease) {
  if (auto* r = tweens_ ? tweens_->find(serial_) : nullptr) r->ease = ease;
  return *this;
}

Tween& Tween::setId(TweenId id) {
  if (auto* r = tweens_ ? tweens_->find(serial_) : nullptr) r->id = std::move(id);
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  if (auto* r = tweens_ ? tweens_->find(serial_) : nullptr) {
    // Ignored once the tween has started; a negative delay counts as 0.
    if (!r->started) r->delay = std::max(0.0f, seconds);
  }
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* r = tweens_ ? tweens_->find(serial_) : nullptr) {
    if (r->alive) r->complete = std::move(fn);
  }
  return *this;
}

Tween& Tween::onComplete(const Object& owner, std::function<void()> fn) {
  setLink(owner);
  return onComplete(std::move(fn));
}

Tween& Tween::setLink(const Object& owner) {
  if (auto* r = tweens_ ? tweens_->find(serial_) : nullptr) {
    r->link.reset(const_cast<Object*>(&owner));
    r->linked = true;
  }
  return *this;
}

// Only marks the record as dead; the completion callback is not called here.
void Tween::kill() {
  if (auto* r = tweens_ ? tweens_->find(serial_) : nullptr) r->alive = false;
}

bool Tween::isActive() const {
  // The cast picks the const overload of find.
  const auto* r = tweens_ ? static_cast<const Tweens*>(tweens_)->find(serial_) : nullptr;
  return r && r->alive;
}

}  // namespace dw
