#pragma once
// Tween: a handle to one running tween, used to set it up fluently right after it is created.
#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/tween_id.h"

namespace dw {

class Object;
class Tweens;

/// A cheap, copyable handle. Every setter is a no-op once the tween has ended or been killed, so a
/// handle kept across frames is safe (while its Tweens exists).
class Tween {
 public:
  /// A handle to no tween.
  Tween() = default;

  /// Sets the easing curve (default: out-quad).
  Tween& setEase(Ease ease);
  /// Tags the tween so that Tweens::kill(id) stops it.
  Tween& setId(TweenId id);
  /// Waits this many seconds of game time before starting (the start value is read then).
  Tween& setDelay(float seconds);
  /// Runs `fn` when the tween reaches its end (not when it is killed or its object is destroyed).
  Tween& onComplete(std::function<void()> fn);
  /// Same, and the whole tween ends without effect once `owner` (usually the calling component) is
  /// destroyed, so `fn` may safely use it.
  Tween& onComplete(const Object& owner, std::function<void()> fn);
  /// Ends the tween without effect once `owner` is destroyed.
  Tween& setLink(const Object& owner);
  /// Stops the tween where it is, without completing it.
  void kill();
  /// True while the tween is waiting or running.
  bool isActive() const;

 private:
  friend class Tweens;
  Tween(Tweens* tweens, std::uint64_t serial) : tweens_(tweens), serial_(serial) {}

  Tweens* tweens_ = nullptr;
  std::uint64_t serial_ = 0;
};

}  // namespace dw
