#include "engine/app/window_frames.h"

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/window.h"

namespace dw {
namespace {
// While paused, how long to sleep at most before looking at the window again.
constexpr int kPausedWaitMs = 250;
}  // namespace

double windowFrameCap(const Window& window, bool uncapped) {
  if (uncapped) return 0.0;
  const double cap = frameCapFor(window.refreshHz());
  return window.vsync() ? cap * 1.1 : cap;
}

WindowFrames::WindowFrames(Window& window, bool uncapped) : window_(window), pacer_(windowFrameCap(window, uncapped)) {}

bool WindowFrames::openStats(const std::filesystem::path& path, std::string& error) {
  return statsFile_.open(path, error, true);
}

bool WindowFrames::begin(SdlInput* input, float& seconds) {
  for (;;) {
    meter_.begin();
    if (!window_.pumpEvents(input)) return false;
    if (window_.takeResized()) device().setScreenSize({window_.width(), window_.height()});
    if (!window_.paused()) break;
    // Nothing would be seen: no drawing, and the game clock does not run on while the window is away.
    window_.waitForEvent(kPausedWaitMs);
    pacer_.restart();
    started_ = false;
  }
  const auto now = FramePacer::Clock::now();
  seconds = started_ ? std::chrono::duration<float>(now - lastStart_).count() : 0.0f;
  lastStart_ = now;
  started_ = true;
  return true;
}

void WindowFrames::end(const Runtime& runtime) {
  meter_.stepped(runtime);
  window_.swap();
  meter_.shown();
  meter_.waited(pacer_.wait());
  meter_.end();
  statsFile_.write(meter_.last());
}

bool WindowFrames::finish(std::string& error) {
  const bool ok = statsFile_.close(error);
  if (meter_.totals().frames) log::info("frames: {}", meter_.totals().summary());
  return ok;
}

}  // namespace dw
