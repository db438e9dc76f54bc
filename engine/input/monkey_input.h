#pragma once
// MonkeyInput: an input backend that plays seeded random input (headless input storms). It taps,
// holds, drags, swipes and presses keys anywhere on the screen, UI included, one action at a time,
// starting between 1 and 30 actions a second. The same seed gives the same input, frame for frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace dw {

class MonkeyInput : public InputBackend {
 public:
  /// A storm seeded with `seed`.
  explicit MonkeyInput(std::uint64_t seed);

  /// Feeds this frame's part of the storm.
  void poll(Input& input, double time) override;

  /// Actions started so far.
  std::uint64_t actionsStarted() const { return started_; }

  /// The keys a storm presses.
  static const std::vector<std::string>& keys();

 private:
  enum class Kind { Tap, Hold, Drag, Swipe, Key };
  std::uint64_t next();
  double uniform(double low, double high);
  Vec2 anywhere();
  void begin(Input& input, double time);

  std::uint64_t state_;
  std::uint64_t started_ = 0;
  double nextStart_ = 0.0;  // run time at which the next action may begin
  bool busy_ = false;       // an action is still running
  Kind kind_ = Kind::Tap;
  double startTime_ = 0.0, seconds_ = 0.0;
  Vec2 from_{0}, to_{0};
  std::string key_;
  bool releaseNext_ = false;  // a tap or key releases in the frame after it starts
};

}  // namespace dw
