#pragma once
// Time spent inside the GL driver's expensive entry points (draws, uploads, clears, read-backs), so
// a frame's cost can be split into the renderer's own work and the driver's. The driver validates
// state and shades vertices inside these calls, so they carry nearly all of its time on our thread.
#include <chrono>
#include <utility>

namespace dw {

/// Milliseconds spent in `driverCall`s on this thread since the last `resetDriverMilliseconds`.
double driverMilliseconds();
/// Starts the driver's count afresh (once per frame).
void resetDriverMilliseconds();
/// Adds time measured around a driver call.
void addDriverMilliseconds(double ms);
/// Whether driverCall measures its calls (on unless turned off).
bool driverTiming();
void setDriverTiming(bool on);

/// Calls the GL entry point `fn` with `args` and adds the time it took to the driver's count.
template <class Fn, class... Args>
void driverCall(Fn fn, Args&&... args) {
  if (!driverTiming()) {
    fn(std::forward<Args>(args)...);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  fn(std::forward<Args>(args)...);
  addDriverMilliseconds(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace dw
