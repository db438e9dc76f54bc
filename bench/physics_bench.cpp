// Physics benchmarks: a level-sized world stepped with event delivery, ray and box-sweep queries.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Counts allocations for the per-step allocation figure (a replaced global operator new).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace dw {
namespace {

class Listener : public Component {
 public:
  int events = 0;
  void onCollisionEnter(const Collision&) override { ++events; }
  void onTriggerEnter(Collider&) override { ++events; }
  void onTriggerExit(Collider&) override { ++events; }
};

constexpr float kStep = 0.02f;
constexpr float kForever = 1.0e6f;  // no tween ends while measuring

// 300 static colliders, 20 kinematic colliders driven back and forth by tweens, 5 dynamic bodies,
// 10 triggers and 1 character controller.
struct Level {
  Runtime rt;
  PhysicsWorld* world;
  Tweens* tweens;
  CharacterController* cc = nullptr;
  int frame = 0;

  Level() {
    world = &rt.add<PhysicsWorld>(Phase::Physics);
    tweens = &rt.add<Tweens>(Phase::Tweens);
    Scene& s = rt.scene();
    GameObject* floor = s.createObject("Floor");
    floor->transform().setLocalPosition(Vec3(0, -0.5f, 0));
    floor->addComponent<BoxCollider>()->size = Vec3(200, 1, 200);
    for (int i = 0; i < 299; ++i) {
      GameObject* o = s.createObject("Prop");
      o->transform().setLocalPosition(Vec3(float(i % 20) * 4 - 40, 0.5f, float(i / 20) * 4 - 30));
      o->addComponent<BoxCollider>();
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* o = s.createObject("Car");
      const Vec3 start(float(i) * 4 - 40, 0.5f, 32);
      o->transform().setLocalPosition(start);
      o->addComponent<BoxCollider>()->size = Vec3(1.5f, 1, 3);
      // 2.5 m/s forward for 2 s, then back: through the zones in front of the cars.
      tweens->floatFromTo(*o, 0.0f, kForever, kForever, [o, start](float t) {
               const float phase = std::fmod(t, 4.0f);
               const float along = phase < 2.0f ? phase : 4.0f - phase;
               o->transform().setLocalPosition(start + Vec3(0, 0, 2.5f * along));
             }).setEase(Ease::Linear);
    }
    for (int i = 0; i < 5; ++i) {
      GameObject* o = s.createObject("Ball");
      o->transform().setLocalPosition(Vec3(float(i) * 2, 3, 40));
      o->addComponent<SphereCollider>();
      o->addComponent<Rigidbody>();
      o->addComponent<Listener>();
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* o = s.createObject("Zone");
      o->transform().setLocalPosition(Vec3(float(i) * 8 - 40, 0.5f, 36));
      auto* b = o->addComponent<BoxCollider>();
      b->isTrigger = true;
      b->size = Vec3(2);
      o->addComponent<Listener>();
    }
    GameObject* man = s.createObject("Man");
    man->transform().setLocalPosition(Vec3(-40, 1.05f, 38));
    cc = man->addComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 2.0f;
    man->addComponent<Listener>();
    rt.stepOnce(kStep);  // starts the tweens and the components
  }
  void moveMan() {
    ++frame;
    cc->move(Vec3((frame / 200) % 2 ? -0.03f : 0.03f, -0.01f, 0));
  }
  // One fixed step: the tweens move the cars, then the physics steps and delivers its events.
  void fixedStep() {
    moveMan();
    tweens->advance(kStep);
    world->run(rt);
    world->dispatch(rt);
  }
  // A whole frame of the runtime (one fixed step plus the scene's own passes).
  void wholeFrame() {
    moveMan();
    rt.stepOnce(kStep);
  }
};

// Exactly one fixed step: tween moves, sync, simulate, write back, deliver events.
void BM_LevelFixedStep(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 200; ++i) level.fixedStep();
  for (auto _ : state) level.fixedStep();
}
BENCHMARK(BM_LevelFixedStep);

// The world's own part of a fixed step (sync in, simulate, write back, deliver events), timed apart
// from the game's moves before it (the tweens driving the cars, the controller's move): the part a
// physics engine's step figure covers when the game's scripts move things before the step.
void BM_LevelWorldStep(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 200; ++i) level.fixedStep();
  for (auto _ : state) {
    level.moveMan();
    level.tweens->advance(kStep);
    const auto start = std::chrono::steady_clock::now();
    level.world->run(level.rt);
    level.world->dispatch(level.rt);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_LevelWorldStep)->UseManualTime();

// A whole runtime frame holding one fixed step.
void BM_LevelWholeFrame(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 200; ++i) level.wholeFrame();
  for (auto _ : state) level.wholeFrame();
}
BENCHMARK(BM_LevelWholeFrame);

// Allocations per fixed step and per whole frame after warm-up, over a 60-second run (3000 steps).
void BM_LevelAllocationsPerStep(benchmark::State& state) {
  Level level;
  for (int i = 0; i < 400; ++i) level.fixedStep();
  for (auto _ : state) {
    long before = g_allocations.load();
    for (int i = 0; i < 3000; ++i) level.fixedStep();
    state.counters["allocs_per_step"] = double(g_allocations.load() - before) / 3000.0;
    before = g_allocations.load();
    for (int i = 0; i < 3000; ++i) level.wholeFrame();
    state.counters["allocs_per_frame"] = double(g_allocations.load() - before) / 3000.0;
  }
}
BENCHMARK(BM_LevelAllocationsPerStep)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Raycast(benchmark::State& state) {
  Level level;
  level.fixedStep();
  RaycastHit hit;
  int i = 0;
  for (auto _ : state) {
    const float x = float(i++ % 40) - 20;
    benchmark::DoNotOptimize(level.world->raycast(Vec3(x, 0.5f, -60), Vec3(0.05f, 0, 1), hit));
  }
}
BENCHMARK(BM_Raycast);

void BM_BoxSweepAll(benchmark::State& state) {
  Level level;
  level.fixedStep();
  std::vector<RaycastHit> hits;
  int i = 0;
  for (auto _ : state) {
    const float x = float(i++ % 40) - 20;
    level.world->boxCastAll(hits, Vec3(x, 0.5f, -40), Vec3(0.5f), Vec3(0, 0, 1), math::identity(), 100,
                            Layers::kDefaultRaycast, TriggerQuery::Ignore);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_BoxSweepAll);

}  // namespace
}  // namespace dw
