/*
 * Random input is produced by a small state machine that poll drives. While an action runs, poll
 * feeds its next position or its release; once none runs and the start time has come, begin picks
 * a new action and feeds its press. All random choices draw from the one counter in state_, so
 * adding, removing or moving a draw changes everything after it for the same seed.
 */
#include "engine/input/monkey_input.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/input/input_script.h"

namespace dw {

MonkeyInput::MonkeyInput(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E5ull) {}

const std::vector<std::string>& MonkeyInput::keys() {
  static const std::vector<std::string> names{"P", "A", "D", "W", "S", "Space", "Escape", "Return", "Left", "Right"};
  return names;
}

// SplitMix64: small, fast and the same on every platform (the standard distributions are not).
std::uint64_t MonkeyInput::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double MonkeyInput::uniform(double low, double high) {
  // The top 53 bits scaled by 2^-53 give a fraction from 0 up to but not including 1, which a
  // double holds exactly.
  return low + (high - low) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

Vec2 MonkeyInput::anywhere() {
  const Vec2 size = screen::size();
  return screen::clamp(Vec2(static_cast<float>(uniform(0.0, size.x)), static_cast<float>(uniform(0.0, size.y))));
}

void MonkeyInput::poll(Input& input, double time) {
  if (busy_) {
    const double elapsed = time - startTime_;
    switch (kind_) {
      case Kind::Tap:
        input.feedPointerButton(false);
        busy_ = false;
        break;
      case Kind::Key:
        input.feedKey(key_, false);
        busy_ = false;
        break;
      case Kind::Hold:
        if (timeReached(elapsed, seconds_)) {
          input.feedPointerButton(false);
          busy_ = false;
        }
        break;
      case Kind::Drag:
      case Kind::Swipe:
        // The end point is fed a frame before the release. A 0.1 s swipe begun at 1.0 with 0.05 s
        // frames is halfway at 1.05, at to_ at 1.10 and releases at 1.15.
        if (releaseNext_) {
          input.feedPointerButton(false);
          busy_ = false;
        } else {
          const bool done = timeReached(elapsed, seconds_);
          const float t = done ? 1.0f : static_cast<float>(elapsed / seconds_);
          input.feedPointerPosition(from_ + (to_ - from_) * t);
          releaseNext_ = done;
        }
        break;
    }
    if (busy_) return;
  }
  // nextStart_ counts from the previous start, so after a 1.5 s hold it has already passed and the
  // next press follows the release in the same frame.
  if (timeReached(time, nextStart_)) begin(input, time);
}

void MonkeyInput::begin(Input& input, double time) {
  ++started_;
  busy_ = true;
  releaseNext_ = false;
  startTime_ = time;
  // Between 1 and 30 action starts a second.
  nextStart_ = time + uniform(1.0 / 30.0, 1.0);
  const std::uint64_t pick = next() % 100;
  // pick runs from 0 to 99, giving about 40% taps, 15% holds, 20% drags, 15% swipes and 10% keys.
  kind_ = pick < 40 ? Kind::Tap : pick < 55 ? Kind::Hold : pick < 75 ? Kind::Drag : pick < 90 ? Kind::Swipe : Kind::Key;
  switch (kind_) {
    case Kind::Tap:
      seconds_ = 0;
      break;
    case Kind::Hold:
      seconds_ = uniform(0.1, 1.5);
      break;
    case Kind::Drag:
      seconds_ = uniform(0.2, 1.2);
      break;
    case Kind::Swipe:
      seconds_ = uniform(0.03, 0.15);
      break;
    case Kind::Key:
      key_ = keys()[next() % keys().size()];
      input.feedKey(key_, true);
      // A key leaves before any position is drawn, so it never moves or presses the pointer.
      return;
  }
  from_ = anywhere();
  to_ = anywhere();
  input.feedPointerPosition(from_);
  input.feedPointerButton(true);
}

}  // namespace dw
