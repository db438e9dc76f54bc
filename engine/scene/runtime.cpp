/*
 * Runs a game frame by frame: stepOnce advances the clocks, then drives the scene's passes and the
 * subsystems in a fixed order, reaching most phases through runPhase. g_current points at the
 * runtime in use, and each Runtime keeps the one before it to restore on destruction. The
 * destructor empties the scene first, while destroy handlers can still reach the subsystems.
 */
#include "engine/scene/runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/platform/free_memory.h"

namespace dw {
namespace {
Runtime* g_current = nullptr;
// Components destroyed in one frame from which a level counts as gone.
constexpr std::size_t kBulkDestroy = 100;

using Clock = std::chrono::steady_clock;
double millisecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
}

Runtime::Runtime() : previous_(g_current) {
  g_current = this;
  scene_.setRuntime(this);
}

Runtime::~Runtime() {
  scene_.clear();
  scheduler_.clear();
  // Subsystems go in reverse order of addition.
  while (!systems_.empty()) systems_.pop_back();
  byType_.clear();
  if (g_current == this) g_current = previous_;
}

Runtime& Runtime::current() {
  assert(g_current && "no runtime");
  return *g_current;
}

bool Runtime::hasCurrent() { return g_current != nullptr; }

void Runtime::runPhase(Phase phase) {
  // Goes by index, so a subsystem added from inside run() cannot invalidate the loop.
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i].phase == phase) systems_[i].system->run(*this);
  }
}

void Runtime::stepOnce(float realSeconds) {
  g_current = this;
  // Read once, so a callback that toggles timing mid-frame cannot mix set and unset clock
  // readings.
  const bool timing = phaseTiming_;
  Clock::time_point started{}, physicsStarted{};
  double physics = 0.0;
  if (timing) started = Clock::now();
  realSeconds = std::clamp(realSeconds, 0.0f, 1.0f / 3.0f);
  time_.frameCount += 1;
  time_.unscaledDeltaTime = realSeconds;
  time_.unscaledTime += realSeconds;
  const float dt = time_.paused ? 0.0f : realSeconds * time_.timeScale;
  time_.deltaTime = dt;
  time_.time += dt;
  scheduler_.setFrame(time_.time, time_.frameCount);
  scene_.setTime(time_.time);

  runPhase(Phase::Input);

  // Fixed steps: as many as the accumulated game time asks for.
  fixedAccumulator_ += dt;
  const double step = time_.fixedDeltaTime;
  // With a step of 0.02, a dt of 0.05 on an empty accumulator gives two steps and carries 0.01
  // over. The 1e-9 lets a sum that rounding left just short of a step still count; a zero step
  // skips the loop.
  while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    // Callbacks inside a fixed step read the fixed step as deltaTime; the frame's own value is put
    // back afterwards.
    const float frameDt = time_.deltaTime;
    time_.deltaTime = time_.fixedDeltaTime;
    scene_.runFixedUpdate();
    if (timing) physicsStarted = Clock::now();
    for (auto& e : systems_) {
      if (e.phase == Phase::Physics) e.system->run(*this);
    }
    // A second loop, so that the physics subsystems have all stepped before the first callback is
    // delivered.
    for (auto& e : systems_) {
      if (e.phase == Phase::Physics) e.system->dispatch(*this);
    }
    if (timing) physics += millisecondsBetween(physicsStarted, Clock::now());
    time_.deltaTime = frameDt;
    time_.inFixedStep = false;
  }

  scene_.runStart();
  scene_.runUpdate();
  if (dt > 0.0f) scheduler_.runDue(time_.time);
  runPhase(Phase::Tweens);
  runPhase(Phase::Animation);
  scene_.runLateUpdate();
  const std::size_t destroyed = scene_.flushDestroyed(time_.time);
  Clock::time_point drawStarted{};
  if (timing) drawStarted = Clock::now();
  if (drawing_) runPhase(Phase::Draw);
  Clock::time_point drawEnded{};
  if (timing) drawEnded = Clock::now();
  // A level that went leaves its freed memory with the C library, where the next level's different
  // sizes cannot all reuse it: give it back to the system.
  if (destroyed >= kBulkDestroy) releaseFreedMemory();
  if (timing) {
    phaseTimes_.physics = physics;
    // 10 ms up to drawing, 4 ms of them physics, plus 1 ms of memory release after drawing gives
    // an update of 7 ms.
    phaseTimes_.update = millisecondsBetween(started, drawStarted) - physics + millisecondsBetween(drawEnded, Clock::now());
    phaseTimes_.draw = millisecondsBetween(drawStarted, drawEnded);
    phaseTimes_.drew = drawing_;
  }
}

}  // namespace dw
