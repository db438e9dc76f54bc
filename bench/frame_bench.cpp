// Frame overhead of the runtime and the cost of scheduled steps.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/scene/reflect.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace dw {
namespace {

class BenchIdle : public Component {};
class BenchOwner : public Component {};

void registerBenchTypes() {
  if (!TypeRegistry::global().find("BenchIdle")) TypeRegistry::global().add<BenchIdle>("BenchIdle");
}

// A frame of a scene whose components implement no per-frame callbacks.
void BM_FrameWithIdleComponents(benchmark::State& state) {
  registerBenchTypes();
  Runtime rt;
  rt.add<Tweens>(Phase::Tweens);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) rt.scene().createObject("idle")->addComponent<BenchIdle>();
  rt.stepOnce(1.0f / 60.0f);  // everything has started
  for (auto _ : state) rt.stepOnce(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Schedules n one-shot steps over one second of game time, then runs frames until all have run.
void BM_ScheduleAndRunSteps(benchmark::State& state) {
  Runtime rt;
  auto* owner = rt.scene().createObject("owner")->addComponent<BenchOwner>();
  const int count = static_cast<int>(state.range(0));
  std::uint64_t ran = 0;
  for (auto _ : state) {
    Scheduler scheduler;
    std::uint32_t seed = 12345;
    double now = 0.0;
    std::uint64_t frame = 1;
    scheduler.setFrame(now, frame);
    for (int i = 0; i < count; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const float delay = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
      scheduler.schedule(*owner, "Step", delay, -1.0f, [&ran] { ++ran; });
    }
    for (int f = 0; f < 61; ++f) {  // one second and a frame: every step is due
      now += 1.0 / 60.0;
      scheduler.setFrame(now, ++frame);
      scheduler.runDue(now);
    }
  }
  if (ran != static_cast<std::uint64_t>(count) * state.iterations()) state.SkipWithError("steps left over");
  state.SetComplexityN(count);
}
BENCHMARK(BM_ScheduleAndRunSteps)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
