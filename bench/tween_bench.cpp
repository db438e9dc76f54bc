// Tween advance costs: many tweens on distinct objects, many on one property, and the steady state of
// a property that gets a new tween every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace dw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kForever = 1.0e6f;  // long enough that no tween ends while measuring

void BM_TweensOnDistinctObjects(benchmark::State& state) {
  Runtime rt;
  Tweens tweens;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* o = rt.scene().createObject("o");
    tweens.moveLocal(o, Vec3(static_cast<float>(i), 1, 2), kForever);
  }
  for (auto _ : state) tweens.advance(kFrame);
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_TweensOnDistinctObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TweensOnOneProperty(benchmark::State& state) {
  Runtime rt;
  Tweens tweens;
  GameObject* car = rt.scene().createObject("car");
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) tweens.moveLocalZ(car, -12.0f - static_cast<float>(i), kForever).setId("1");
  for (auto _ : state) tweens.advance(kFrame);
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_TweensOnOneProperty)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A car that starts a 30 s tween of its local z every frame: about 1,800 live tweens once warmed up.
void BM_NewTweenEveryFrame(benchmark::State& state) {
  Runtime rt;
  Tweens tweens;
  GameObject* car = rt.scene().createObject("car");
  auto frame = [&] {
    tweens.moveLocalZ(car, car->transform().localPosition().z - 12.0f, 30.0f).setId("1");
    tweens.advance(kFrame);
  };
  for (int i = 0; i < 1900; ++i) frame();
  for (auto _ : state) frame();
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_NewTweenEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
