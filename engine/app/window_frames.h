#pragma once
// WindowFrames: the frame loop of a desktop window. Each frame it pumps the window's events, waits
// (without drawing or advancing the game) while the window is minimised or hidden, times the frame
// from the real clock, and after the caller's step shows the frame and sleeps out the rest of it
// for the frame cap: the display's refresh, 60 Hz when the display does not say. Every frame's
// figures go to its FrameStatsMeter and, when asked, to a `--stats` file.
#include <filesystem>
#include <string>

#include "engine/app/frame_stats.h"
#include "engine/platform/frame_pacer.h"

namespace dw {

class Runtime;
class SdlInput;
class Window;

class WindowFrames {
 public:
  /// `uncapped`: no frame cap; draw as fast as the driver allows (for measuring).
  WindowFrames(Window& window, bool uncapped);

  /// Writes every frame's figures to `path` from now on; false with `error` set when it cannot.
  bool openStats(const std::filesystem::path& path, std::string& error);
  /// Measures `runtime`'s frames and makes the meter its service (see FrameStatsMeter::attach).
  void attach(Runtime& runtime) { meter_.attach(runtime); }

  /// Starts a frame: pumps events into `input` (may be null) and waits out a pause. Returns false
  /// once the window was closed; otherwise `seconds` is the real time since the last frame started.
  bool begin(SdlInput* input, float& seconds);
  /// Ends a frame after `runtime` stepped: shows it, sleeps for the cap, records its figures.
  void end(const Runtime& runtime);
  /// Closes the statistics file and logs the run's totals; false when the file could not be finished.
  bool finish(std::string& error);

  const FrameStatsMeter& meter() const { return meter_; }
  double frameCap() const { return pacer_.framesPerSecond(); }

 private:
  Window& window_;
  FramePacer pacer_;
  FrameStatsMeter meter_;
  FrameStatsFile statsFile_;
  FramePacer::Clock::time_point lastStart_{};
  bool started_ = false;
};

/// The cap a window holds: none when `uncapped`; the display's refresh (60 Hz when unknown); a little
/// above the refresh while the driver waits for the display itself, so the cap only bites where a
/// swap returns at once although vsync was granted.
double windowFrameCap(const Window& window, bool uncapped);

}  // namespace dw
