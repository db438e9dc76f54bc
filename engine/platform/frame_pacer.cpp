/*
 * Turns a frame rate into a fixed interval and a moving due time, and sleeps away what is left
 * before that time.
 */
#include "engine/platform/frame_pacer.h"

#include <thread>

namespace dw {

FramePacer::FramePacer(double framesPerSecond) : framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 0.0) {
  if (framesPerSecond_ > 0) {
    interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond_));
  }
}

FramePacer::Clock::duration FramePacer::nextWait(Clock::time_point now) {
  if (framesPerSecond_ <= 0) return Clock::duration::zero();
  if (!started_ || now >= due_) {
    // The first frame, or one that overran its slot: the next one is a whole interval away.
    started_ = true;
    due_ = now + interval_;
    return Clock::duration::zero();
  }
  const Clock::duration wait = due_ - now;
  // The due time advances from itself, not from now, so small sleep errors do not add up: at 50
  // frames a second, due at 20 ms and asked at 5 ms, it waits 15 ms and moves on to 40 ms.
  due_ += interval_;
  return wait;
}

double FramePacer::wait() {
  const Clock::time_point now = Clock::now();
  const Clock::duration wait = nextWait(now);
  if (wait <= Clock::duration::zero()) return 0.0;
  std::this_thread::sleep_for(wait);
  return std::chrono::duration<double, std::milli>(Clock::now() - now).count();
}

double frameCapFor(int refreshHz) { return refreshHz > 0 ? refreshHz : 60.0; }

}  // namespace dw
