#include "engine/input/input.h"

#include "engine/core/screen.h"

namespace dw {

void Input::feedPointerPosition(Vec2 pixel) { rawPosition_ = screen::clamp(pixel); }

void Input::feedPointerButton(bool down) { pendingButtons_.push_back(down); }

void Input::feedKey(const std::string& key, bool down) {
  if (down) {
    if (!rawKeysDown_.count(key)) pendingKeyPresses_.push_back(key);
    rawKeysDown_.insert(key);
  } else {
    rawKeysDown_.erase(key);
  }
}

void Input::run(Runtime& runtime) {
  if (backend_) backend_->poll(*this, runtime.time().unscaledTime);
  previousPosition_ = position_;
  position_ = rawPosition_;
  pressed_ = released_ = false;
  // A claim lasts through the frame of its release.
  if (!down_) claimed_ = false;
  // Apply at most one edge per frame so that a press and a release within one frame are both seen.
  if (!pendingButtons_.empty()) {
    const bool next = pendingButtons_.front();
    pendingButtons_.erase(pendingButtons_.begin());
    if (next && !down_) pressed_ = true;
    if (!next && down_) released_ = true;
    down_ = next;
  }
  keysPressed_.clear();
  for (auto& k : pendingKeyPresses_) keysPressed_.insert(k);
  pendingKeyPresses_.clear();
  keysHeld_ = rawKeysDown_;
  background_ = pendingBackground_;
  pendingBackground_ = false;
}

}  // namespace dw
