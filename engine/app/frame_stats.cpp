/*
 * Measures what each frame costs and can write it as CSV. FrameStatsMeter is driven in the order
 * begin, stepped, shown, end: each call fills part of the current record, and end adds it to the
 * running totals. FrameStatsFile turns such records into lines and holds back a write failure
 * until close.
 */
#include "engine/app/frame_stats.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "engine/render/render_system.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean anything.
double wallMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Counts the CPU time of all the process's threads together, so over one frame it can exceed the
// wall time. With the POSIX clock, 2 s and 500000000 ns give 2000 + 500 = 2500 ms.
double processCpuMilliseconds() {
#ifdef CLOCK_PROCESS_CPUTIME_ID
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
#else
  return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
#endif
}

void FrameStatsTotals::add(const FrameStats& s) {
  ++frames;
  wallMs += s.wallMs;
  cpuMs += s.cpuMs;
  waitMs += s.waitMs;
}

std::string FrameStatsTotals::summary() const {
  // Guards the division when no frame has been added yet.
  const double perFrame = frames ? cpuMs / static_cast<double>(frames) : 0.0;
  return fmt::format("{} frames, {:.1f} fps, {:.2f} ms CPU a frame, {:.2f} cores", frames, framesPerSecond(), perFrame,
                     cores());
}

void FrameStatsMeter::attach(Runtime& runtime) {
  runtime.setPhaseTiming(true);
  runtime.provide(*this);
}

void FrameStatsMeter::begin() {
  current_ = {};
  startWall_ = wallMilliseconds();
  startCpu_ = processCpuMilliseconds();
  // Starts at the frame's beginning, so shown() still has a valid start if stepped() was not
  // called.
  stepEnded_ = startWall_;
}

void FrameStatsMeter::stepped(const Runtime& runtime) {
  stepEnded_ = wallMilliseconds();
  current_.frame = runtime.time().frameCount;
  const PhaseTimes& phases = runtime.phaseTimes();
  current_.updateMs = phases.update;
  current_.physicsMs = phases.physics;
  // Without a draw the render figures stay as begin() reset them, rather than being read from the
  // render system.
  if (!phases.drew) return;
  if (const RenderSystem* render = runtime.find<RenderSystem>()) {
    const RenderStats& r = render->stats();
    current_.renderOwnMs = r.ownMilliseconds();
    current_.driverMs = r.driverMilliseconds;
    current_.drawCalls = r.drawCalls;
    current_.triangles = r.triangles;
  }
}

void FrameStatsMeter::shown() { current_.swapMs = wallMilliseconds() - stepEnded_; }

void FrameStatsMeter::end() {
  current_.wallMs = wallMilliseconds() - startWall_;
  current_.cpuMs = processCpuMilliseconds() - startCpu_;
  last_ = current_;
  totals_.add(last_);
}

FrameStatsFile::~FrameStatsFile() {
  std::string ignored;
  close(ignored);
}

const char* FrameStatsFile::header() {
  // The column order must match the values in write(), eleven in each.
  return "frame,wall_ms,cpu_ms,update_ms,physics_ms,render_own_ms,driver_ms,swap_ms,wait_ms,draw_calls,triangles";
}

bool FrameStatsFile::open(const std::filesystem::path& path, std::string& error, bool) {
  std::string ignored;
  close(ignored);
  // A failure left from the previous file is dropped here, so call close() first to learn of it.
  failed_ = false;
  if (!file_.open(path) || !file_.write(std::string(header()) + "\n") || !file_.publish()) {
    error = file_.error();
    return false;
  }
  return true;
}

void FrameStatsFile::write(const FrameStats& s) {
  if (!file_.isOpen()) return;
  const std::string line = fmt::format("{},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{},{}\n", s.frame, s.wallMs,
                                       s.cpuMs, s.updateMs, s.physicsMs, s.renderOwnMs, s.driverMs, s.swapMs, s.waitMs,
                                       s.drawCalls, s.triangles);
  if (!file_.write(line)) failed_ = true;  // the file is removed; close() reports it
}

bool FrameStatsFile::close(std::string& error) {
  if (!file_.isOpen()) {
    if (!failed_) return true;
    // Cleared as it is reported, so a failed write is returned once and a second close() gives
    // true.
    failed_ = false;
    error = file_.error();
    return false;
  }
  if (file_.commit()) return true;
  error = file_.error();
  return false;
}

}  // namespace dw
