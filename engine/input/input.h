#pragma once
// Pointer and keyboard state for the current frame. A backend (the window's events, or an input
// script in headless runs) feeds raw state; the runtime's input phase turns it into per-frame edges.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/runtime.h"

namespace dw {

/// Where raw pointer and key state comes from (window events or a script).
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  /// Called at the start of every frame, before the state is read; `time` is the run's time of the
  /// frame (unscaled: it goes on while the game is paused, so a script can press Resume).
  virtual void poll(class Input& input, double time) = 0;
};

/// Per-frame input. The primary pointer is the mouse's left button or the first finger, as one.
class Input : public Subsystem {
 public:
  // ---- read by the game ----
  // A press that a UI button took (claimPointer) is hidden from these three until it ends, so a tap
  // on Home or Sound is never also a tap on the level.
  /// The primary pointer went down in this frame.
  bool pointerPressed() const { return pressed_ && !claimed_; }
  /// The primary pointer is down.
  bool pointerHeld() const { return down_ && !claimed_; }
  /// The primary pointer went up in this frame.
  bool pointerReleased() const { return released_ && !claimed_; }
  /// The same three, claimed or not: for the UI's event system and for recordings.
  bool rawPointerPressed() const { return pressed_; }
  bool rawPointerHeld() const { return down_; }
  bool rawPointerReleased() const { return released_; }
  /// The current press belongs to the UI until the pointer is released (called in the press frame).
  void claimPointer() { claimed_ = down_; }
  /// The current press (or the release of this frame) belongs to the UI.
  bool pointerClaimed() const { return claimed_; }
  /// Pointer position in pixels (origin lower-left, y up), clamped to the screen.
  Vec2 pointerPosition() const { return position_; }
  /// Pointer movement since the last frame, in pixels.
  Vec2 pointerDelta() const { return position_ - previousPosition_; }
  /// The key (a name such as "A", "P", "Space", "Escape") went down in this frame.
  bool keyPressed(const std::string& key) const { return keysPressed_.count(key) > 0; }
  /// The key is held.
  bool keyHeld(const std::string& key) const { return keysHeld_.count(key) > 0; }
  /// Every key that went down in this frame, and every key held (for recordings).
  const std::set<std::string>& keysPressed() const { return keysPressed_; }
  const std::set<std::string>& keysHeld() const { return keysHeld_; }
  /// The app went to the background (minimised, hidden, a phone's home button or another app) since
  /// the frame before: the game may want to pause.
  bool wentToBackground() const { return background_; }

  // ---- fed by a backend during poll ----
  /// Moves the primary pointer to a pixel position (clamped to the screen).
  void feedPointerPosition(Vec2 pixel);
  /// Presses or releases the primary pointer. A press and a release in one frame count as a tap:
  /// the press is seen this frame and the release the next.
  void feedPointerButton(bool down);
  /// A key went down or up.
  void feedKey(const std::string& key, bool down);
  /// The app went to the background (seen in the next frame).
  void feedBackground() { pendingBackground_ = true; }

  /// Where the raw state comes from (not owned); nullptr for none.
  void setBackend(InputBackend* backend) { backend_ = backend; }
  InputBackend* backend() const { return backend_; }

  /// Frame phase: polls the backend and computes this frame's edges.
  void run(Runtime& runtime) override;

 private:
  InputBackend* backend_ = nullptr;
  bool down_ = false, pressed_ = false, released_ = false, claimed_ = false;
  bool background_ = false, pendingBackground_ = false;
  std::vector<bool> pendingButtons_;  // button changes fed since the last frame, in order
  Vec2 position_{0}, previousPosition_{0}, rawPosition_{0};
  std::set<std::string> keysHeld_, keysPressed_, rawKeysDown_;
  std::vector<std::string> pendingKeyPresses_;
};

}  // namespace dw
