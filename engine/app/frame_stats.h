#pragma once
// What each frame cost, measured the same way in the window, headless runs and benchmarks: wall and
// CPU time, how the game's part split (update, physics, drawing: the renderer's own work and the
// driver's), showing the frame, the wait for the frame cap, and draw calls. `--stats FILE` writes
// one line per frame; an on-screen overlay reads the same figures as the runtime's service
// FrameStatsMeter.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/output_file.h"

namespace dw {

class Runtime;

/// One frame's figures; times in milliseconds.
struct FrameStats {
  std::uint64_t frame = 0;
  /// From the start of this frame to the start of the next (the wait for the frame cap included).
  double wallMs = 0.0;
  /// CPU time of the whole process over the same span, all threads (the driver's workers too).
  double cpuMs = 0.0;
  /// The game's own update: input, components, scheduled steps, tweens, animation.
  double updateMs = 0.0;
  /// Physics steps and their callbacks.
  double physicsMs = 0.0;
  /// Drawing: the renderer's own work (gathering, culling, sorting, building vertices) ...
  double renderOwnMs = 0.0;
  /// ... and the time spent in the driver's calls.
  double driverMs = 0.0;
  /// Showing the frame (the buffer swap, where the driver finishes drawing and may wait for the display).
  double swapMs = 0.0;
  /// Sleeping for the frame cap.
  double waitMs = 0.0;
  int drawCalls = 0;
  int triangles = 0;

  /// Wall time spent working: everything but the wait for the frame cap.
  double busyMs() const { return wallMs - waitMs; }
};

/// Figures over many frames.
struct FrameStatsTotals {
  std::uint64_t frames = 0;
  double wallMs = 0.0;
  double cpuMs = 0.0;
  double waitMs = 0.0;

  void add(const FrameStats& s);
  /// Process CPU per wall second, in cores (1.0: one core kept busy).
  double cores() const { return wallMs > 0 ? cpuMs / wallMs : 0.0; }
  double framesPerSecond() const { return wallMs > 0 ? 1000.0 * static_cast<double>(frames) / wallMs : 0.0; }
  /// "450 frames, 60.0 fps, 3.1 ms CPU a frame, 0.19 cores".
  std::string summary() const;
};

/// Process CPU time (all threads) in milliseconds.
double processCpuMilliseconds();

/// Measures frames: call begin() at the top of a frame, stepped() after the runtime's step, shown()
/// after the swap, waited() after the frame cap's sleep and end() last; last() then holds the frame.
class FrameStatsMeter {
 public:
  /// Turns on the runtime's phase timing and makes this meter its service FrameStatsMeter.
  void attach(Runtime& runtime);
  void begin();
  /// Takes the runtime's split and, when it drew, the renderer's figures.
  void stepped(const Runtime& runtime);
  void shown();
  void waited(double milliseconds) { current_.waitMs += milliseconds; }
  /// Completes the frame: its wall and CPU time, and the totals.
  void end();

  /// The last completed frame.
  const FrameStats& last() const { return last_; }
  const FrameStatsTotals& totals() const { return totals_; }

 private:
  FrameStats current_, last_;
  FrameStatsTotals totals_;
  double startWall_ = 0.0, startCpu_ = 0.0, stepEnded_ = 0.0;
};

/// The `--stats` file: a header line, then one comma-separated line per frame.
class FrameStatsFile {
 public:
  FrameStatsFile() = default;
  ~FrameStatsFile();
  FrameStatsFile(const FrameStatsFile&) = delete;
  FrameStatsFile& operator=(const FrameStatsFile&) = delete;

  /// Creates the file (through an OutputFile, in place from its header on) and writes the header;
  /// false with `error` set when it cannot. Every line reaches the file as it is written, so a run
  /// ended by a signal keeps them; `eachLine` is kept for callers and changes nothing.
  bool open(const std::filesystem::path& path, std::string& error, bool eachLine = false);
  bool isOpen() const { return file_.isOpen(); }
  void write(const FrameStats& s);
  /// Flushes and closes; false when a write failed (`error` says so).
  bool close(std::string& error);

  /// The header line (without the newline).
  static const char* header();

 private:
  OutputFile file_;
  bool failed_ = false;
};

}  // namespace dw
