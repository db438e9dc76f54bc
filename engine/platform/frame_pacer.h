#pragma once
// FramePacer: holds a window to a frame rate by sleeping out the rest of each frame, so a display
// that refuses vsync does not make the game draw as fast as it can. A frame that ran late starts the
// schedule afresh instead of being made up by a burst of short frames.
#include <chrono>

namespace dw {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// Frames a second to hold; 0 or less: no cap (wait() returns at once).
  explicit FramePacer(double framesPerSecond = 60.0);

  /// The rate held, 0 when uncapped.
  double framesPerSecond() const { return framesPerSecond_; }
  /// How long to sleep at `now` for the next frame to start on time; advances the schedule.
  Clock::duration nextWait(Clock::time_point now);
  /// Sleeps until the next frame is due; returns the milliseconds slept.
  double wait();
  /// Starts the schedule afresh at the next frame (after a pause).
  void restart() { started_ = false; }

 private:
  double framesPerSecond_ = 0.0;
  Clock::duration interval_{};
  Clock::time_point due_{};
  bool started_ = false;
};

/// The frame rate to hold for a display refreshing at `refreshHz` (0: unknown, 60 is assumed).
double frameCapFor(int refreshHz);

}  // namespace dw
