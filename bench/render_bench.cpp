// A level-sized scene at 750 x 1334 on this machine's rasteriser: 300 renderers, two particle systems
// of 200, shadows on, a canvas with text. Compared with a bare clear of the same target.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/bench_game.h"
#include "engine/core/screen.h"
#include "engine/platform/process_clock.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/painter2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace dw {
namespace {

constexpr int kWidth = 750, kHeight = 1334;

double processCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

Window* benchWindow() {
  // DW_BENCH_WINDOW=1 draws into a real window of the level's size (under Xvfb, say) and swaps.
  static std::unique_ptr<Window> w = [] {
    WindowOptions o;
    o.vsync = false;
    o.offscreen = !std::getenv("DW_BENCH_WINDOW");
    if (o.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    o.width = o.offscreen ? 64 : kWidth;
    o.height = o.offscreen ? 64 : kHeight;
    o.resizable = false;
    o.depthBuffer = windowWantsDepth(RenderSettings{}, o.width, o.height, false);  // as the game's
    return Window::open(o);
  }();
  return w.get();
}

// A frame as the benchmarks count it goes into the window and is swapped when there is one (the
// display's copy is part of every frame a player sees), else into the offscreen target, finished.
void bindScreen(RenderTarget& target) {
  if (benchWindow()->offscreen()) target.bind(); else RenderTarget::bindDefault();
}

void showFrame() {
  Window* window = benchWindow();
  if (window->offscreen()) {
    glFinish();
  } else {
    window->swap();
    window->pumpEvents(nullptr);
  }
}

void drawAndShow(RenderSystem& rs, Scene& scene, RenderTarget& target) {
  Window* window = benchWindow();
  bindScreen(target);
  if (window->offscreen()) rs.render(scene, kWidth, kHeight, target.framebuffer());
  else rs.render(scene, window->width(), window->height(), 0);
  showFrame();
}

void clearAndShow(RenderTarget& target) {
  bindScreen(target);
  glClearColor(0.5f, 0.6f, 0.7f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  showFrame();
}

/// A first frame's counters: its own time from `start`, and the time since the process started.
void countFirstFrame(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  state.counters["first_frame_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["since_process_start_ms"] = millisecondsSinceProcessStart();
}

/// Every surface of `scene` in its flat colour without light, shadows or fog, no sky, particles as
/// plain squares: the cheapest look its content can have.
void drawPlainly(Scene& scene, RenderSettings& settings) {
  settings.skyGradient = false;
  for (Light* light : scene.findObjectsOfType<Light>()) light->shadows = false;
  for (Renderer* r : scene.findObjectsOfType<Renderer>()) {
    if (r->shading == Shading::Lit) r->shading = Shading::Unlit;
  }
  for (ParticleSystem* ps : scene.findObjectsOfType<ParticleSystem>()) ps->look = ParticleLook::Square;
}

/// The level frame's UI: eight labelled rounded buttons on a canvas.
void buildButtons(Runtime& rt) {
  Scene& s = rt.scene();
  GameObject* canvas = s.createObject("Canvas");
  canvas->addComponent<Canvas>();
  canvas->addComponent<CanvasScaler>();
  for (int i = 0; i < 8; ++i) {
    GameObject* button = s.createObject("Button", canvas);
    auto* r = button->addComponent<RectTransform>();
    r->sizeDelta = {300, 90};
    r->setAnchoredPosition({0, float(i) * 110.0f - 400.0f});
    button->addComponent<Image>()->sprite = "rounded";
    GameObject* label = s.createObject("Label", button);
    auto* lr = label->addComponent<RectTransform>();
    lr->sizeDelta = {300, 90};
    label->addComponent<Text>()->text = "Level " + std::to_string(i + 1);
  }
}

/// The level's camera, sun and ground: what every frame of it draws, props or none.
void buildGround(Runtime& rt) {
  Scene& s = rt.scene();
  GameObject* cam = s.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition({0, 12, -14});
  cam->transform().lookAt({0, 0, 4});
  cam->addComponent<Camera>();
  GameObject* sun = s.createObject("Sun");
  sun->transform().setLocalEulerAngles({50, 30, 0});
  sun->addComponent<Light>();
  GameObject* ground = s.createObject("Ground");
  ground->transform().setLocalScale({4, 1, 4});
  ground->addComponent<MeshFilter>()->shape = PrimitiveShape::Plane;
  ground->addComponent<MeshRenderer>()->color = {0.55f, 0.75f, 0.45f, 1};
}

void buildLevel(Runtime& rt) {
  buildGround(rt);
  Scene& s = rt.scene();
  const PrimitiveShape shapes[] = {PrimitiveShape::Cube, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                   PrimitiveShape::Cylinder, PrimitiveShape::Cone};
  const Color colors[] = {{0.9f, 0.5f, 0.4f, 1}, {0.4f, 0.6f, 0.9f, 1}, {0.95f, 0.85f, 0.5f, 1}};
  for (int i = 0; i < 299; ++i) {
    GameObject* o = s.createObject("Prop");
    o->transform().setPosition({float(i % 15) * 2.0f - 14.0f, 0.5f, float(i / 15) * 2.0f - 10.0f});
    o->addComponent<MeshFilter>()->shape = shapes[i % 5];
    o->addComponent<MeshRenderer>()->color = colors[i % 3];
  }
  for (int i = 0; i < 2; ++i) {
    GameObject* fx = s.createObject("Fx");
    fx->transform().setPosition({i ? 3.0f : -3.0f, 1, 0});
    auto* ps = fx->addComponent<ParticleSystem>();
    ps->applyPreset(i ? ParticlePreset::Confetti : ParticlePreset::Smoke);
    ps->maxParticles = 200;
    ps->burst = 200;
    ps->lifetime = {100, 100};
    ps->play();
  }
  buildButtons(rt);
}

void BM_LevelFrame(benchmark::State& state) {
  if (!benchWindow()) return state.SkipWithError("no GL context");
  screen::setSize(kWidth, kHeight);
  Runtime rt;
  buildLevel(rt);
  rt.scene().findObjectOfType<Light>()->shadows = state.range(0) != 0;
  // Some props move every frame, as the dog and the people of a level do; the rest keep still.
  std::vector<GameObject*> moving;
  for (MeshRenderer* r : rt.scene().findObjectsOfType<MeshRenderer>()) {
    if (static_cast<int>(moving.size()) < state.range(1) && r->gameObject().name() == "Prop") moving.push_back(&r->gameObject());
  }
  int frame = 0;
  auto move = [&] {
    ++frame;
    for (GameObject* o : moving) o->transform().setLocalEulerAngles({0, float(frame % 360), 0});
  };
  RenderSystem rs;
  // 0: the 3D view at the scale the renderer picks for the screen, as the game draws it (first, so a
  // tool that reads the first result of a filter gets the game's frame); 100: at full resolution.
  if (state.range(2) > 0) rs.settings.viewScale = static_cast<float>(state.range(2)) / 100.0f;
  RenderTarget target;
  target.resize(kWidth, kHeight);
  // The first frame compiles the shaders; it is measured by BM_FirstFrame.
  target.bind();
  rs.render(rt.scene(), kWidth, kHeight, target.framebuffer());
  glFinish();
  double cpu = 0, own = 0;
  const double processStart = processCpuMilliseconds();
  for (auto _ : state) {
    move();
    drawAndShow(rs, rt.scene(), target);
    cpu += rs.stats().cpuMilliseconds;
    own += rs.stats().ownMilliseconds();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // The render call's wall time, and of it the renderer's own work with the driver's calls taken out.
  state.counters["submit_ms"] = cpu / double(state.iterations());
  state.counters["own_cpu_ms"] = own / double(state.iterations());
  // Every thread's CPU time (ours and the rasteriser's) per frame: what a loaded or smaller machine pays.
  state.counters["all_threads_cpu_ms"] = (processCpuMilliseconds() - processStart) / double(state.iterations());
  state.counters["draw_calls"] = rs.stats().drawCalls;
  state.counters["triangles"] = rs.stats().triangles;
  state.counters["ui_quads"] = rs.painter().lastQuadCount();
  state.counters["particles"] = rs.stats().particles;
  // DW_BENCH_SHOT=file.png keeps the last frame (drawn offscreen), to check what the benchmark draws.
  if (const char* shot = std::getenv("DW_BENCH_SHOT")) target.read().savePng(shot);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"shadows", "moving", "view"})
    ->Args({1, 10, 0})
    ->Args({1, 0, 0})
    ->Args({1, 10, 100})
    ->Args({1, 0, 100})
    ->Args({0, 0, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What no frame of the level can go below on this machine's rasteriser, drawn and shown exactly as
// BM_LevelFrame draws and shows: "clear" only clears the screen and shows it (the display's copy and
// the driver's fixed cost per frame); "ground" draws the level's sky and its ground under the shadowed
// sun, without props, particles or UI (every pixel of the 3D view lit once, then scaled to the screen).
void BM_FrameFloor(benchmark::State& state) {
  if (!benchWindow()) return state.SkipWithError("no GL context");
  screen::setSize(kWidth, kHeight);
  Runtime rt;
  if (state.range(0) == 1) buildGround(rt);
  RenderSystem rs;
  if (state.range(1) > 0) rs.settings.viewScale = static_cast<float>(state.range(1)) / 100.0f;
  RenderTarget target;
  target.resize(kWidth, kHeight);
  drawAndShow(rs, rt.scene(), target);
  const double processStart = processCpuMilliseconds();
  for (auto _ : state) {
    if (state.range(0) == 0) clearAndShow(target);
    else drawAndShow(rs, rt.scene(), target);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["all_threads_cpu_ms"] = (processCpuMilliseconds() - processStart) / double(state.iterations());
}
BENCHMARK(BM_FrameFloor)
    ->ArgNames({"ground", "view"})
    ->Args({0, 0})
    ->Args({1, 100})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The level frame's content drawn the plainest way there is: every surface in its flat colour with no
// light, shadow or fog, the background a clear instead of the sky, the particles plain squares; the
// same triangles, moving props and buttons. Whatever the scene looks like, its frame draws these: no
// look of it can be faster than this on this machine.
void BM_PlainLevelFrame(benchmark::State& state) {
  if (!benchWindow()) return state.SkipWithError("no GL context");
  screen::setSize(kWidth, kHeight);
  Runtime rt;
  buildLevel(rt);
  std::vector<GameObject*> moving;
  for (MeshRenderer* r : rt.scene().findObjectsOfType<MeshRenderer>()) {
    if (moving.size() < 10 && r->gameObject().name() == "Prop") moving.push_back(&r->gameObject());
  }
  RenderSystem rs;
  drawPlainly(rt.scene(), rs.settings);
  if (state.range(0) > 0) rs.settings.viewScale = static_cast<float>(state.range(0)) / 100.0f;
  RenderTarget target;
  target.resize(kWidth, kHeight);
  drawAndShow(rs, rt.scene(), target);
  int frame = 0;
  const double processStart = processCpuMilliseconds();
  for (auto _ : state) {
    ++frame;
    for (GameObject* o : moving) o->transform().setLocalEulerAngles({0, float(frame % 360), 0});
    drawAndShow(rs, rt.scene(), target);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["all_threads_cpu_ms"] = (processCpuMilliseconds() - processStart) / double(state.iterations());
  state.counters["triangles"] = rs.stats().triangles;
  if (const char* shot = std::getenv("DW_BENCH_SHOT")) target.read().savePng(shot);
}
BENCHMARK(BM_PlainLevelFrame)->ArgName("view")->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A real level in play in the window, as the game draws it (plain:0) and drawn the plainest way
// (plain:1, as BM_PlainLevelFrame): its start button pressed, played into its busy part, then timed.
void BM_LevelInWindow(benchmark::State& state) {
  Window* window = benchWindow();
  if (!window) return state.SkipWithError("no GL context");
  GameOptions options;
  options.level = static_cast<int>(state.range(0));
  options.drawing = true;
  options.screenWidth = window->offscreen() ? kWidth : window->width();
  options.screenHeight = window->offscreen() ? kHeight : window->height();
  BenchGame bench("dogwork-bench-window-level-" + std::to_string(state.range(0)), options);
  if (!bench.started) return state.SkipWithError("the main template did not start");
  Runtime& rt = bench.game->runtime();
  RenderTarget target;
  if (window->offscreen()) target.resize(kWidth, kHeight);
  const bool plain = state.range(1) != 0;
  auto frame = [&] {
    if (plain) drawPlainly(rt.scene(), rt.get<RenderSystem>().settings);
    bindScreen(target);
    rt.stepOnce(1.0f / 60.0f);
    showFrame();
  };
  for (int i = 0; i < 10; ++i) frame();
  for (const char* name : {"tapToStartBtn", "stapToStartBtn"}) {
    if (GameObject* o = rt.scene().find(name)) {
      if (auto* b = o->getComponent<Button>()) b->click();
    }
  }
  for (int i = 0; i < 120; ++i) frame();
  const double processStart = processCpuMilliseconds();
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["all_threads_cpu_ms"] = (processCpuMilliseconds() - processStart) / double(state.iterations());
  state.counters["triangles"] = rt.get<RenderSystem>().stats().triangles;
  if (const char* shot = std::getenv("DW_BENCH_SHOT")) {
    target.read().savePng(std::string(shot) + "-level" + std::to_string(state.range(0)) + (plain ? "-plain.png" : ".png"));
  }
}
BENCHMARK(BM_LevelInWindow)
    ->ArgNames({"level", "plain"})
    ->ArgsProduct({{5, 2, 9, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Switching levels: the old level goes, a new one with its own run-time meshes, colours and text sizes
// comes; the slowest frame of each switch is what a player notices.
void BM_LevelSwitch(benchmark::State& state) {
  if (!benchWindow()) return state.SkipWithError("no GL context");
  screen::setSize(kWidth, kHeight);
  RenderSystem rs;
  RenderTarget target;
  target.resize(kWidth, kHeight);
  {
    // The first frame ever compiles the shaders: that is start-up (BM_FirstFrame), not a switch.
    Runtime first;
    buildLevel(first);
    target.bind();
    rs.render(first.scene(), kWidth, kHeight, target.framebuffer());
    glFinish();
  }
  double worst = 0;
  int level = 0;
  for (auto _ : state) {
    Runtime rt;
    buildLevel(rt);
    ++level;
    // Each level brings meshes of its own and another text size.
    for (int i = 0; i < 20; ++i) {
      GameObject* o = rt.scene().createObject("Fan");
      o->transform().setPosition({float(i) - 10.0f, 2.0f, 6.0f});
      auto mesh = Mesh::fromTriangles({{0, 0, 0}, {0, 1, 0}, {float(level % 7) * 0.1f + 0.5f, 0.5f, 0}}, {0, 1, 2});
      mesh->doubleSided = true;
      o->addComponent<MeshFilter>()->setMesh(mesh);
      o->addComponent<MeshRenderer>()->color = {0.3f, 0.4f, float(level % 5) * 0.2f, 1};
    }
    for (Text* t : rt.scene().findObjectsOfType<Text>()) t->fontSize = 20 + (level * 7) % 60;
    for (int frame = 0; frame < 3; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      target.bind();
      rs.render(rt.scene(), kWidth, kHeight, target.framebuffer());
      glFinish();
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_LevelSwitch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

// Opening the context, compiling the shaders and drawing the level once, in a fresh process (run this
// benchmark alone); since_process_start_ms counts from the process's start as the system recorded it.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!benchWindow()) return state.SkipWithError("no GL context");
    screen::setSize(kWidth, kHeight);
    Runtime rt;
    buildLevel(rt);
    RenderSystem rs;
    RenderTarget target;
    target.resize(kWidth, kHeight);
    target.bind();
    rs.render(rt.scene(), kWidth, kHeight, target.framebuffer());
    glFinish();
    countFirstFrame(state, start);
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The least a first frame costs here, in a fresh process of the game's own libraries (run it alone):
// open the window and its context, then "clear" only clears and shows; "ground" draws and shows the
// level's sky and shadowed ground, which every level's first frame needs (its shader programs too).
void BM_FirstFrameFloor(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Window* window = benchWindow();
    if (!window) return state.SkipWithError("no GL context");
    RenderTarget target;  // drawn into only without a window
    if (window->offscreen()) target.resize(kWidth, kHeight);
    if (state.range(0) == 1) {
      screen::setSize(kWidth, kHeight);
      Runtime rt;
      buildGround(rt);
      RenderSystem rs;
      drawAndShow(rs, rt.scene(), target);
    } else {
      clearAndShow(target);
    }
    countFirstFrame(state, start);
  }
}
BENCHMARK(BM_FirstFrameFloor)->ArgName("ground")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BareClear(benchmark::State& state) {
  if (!benchWindow()) return state.SkipWithError("no GL context");
  RenderTarget target;
  target.resize(kWidth, kHeight);
  for (auto _ : state) {
    target.bind();
    glClearColor(0.5f, 0.6f, 0.7f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareClear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The level frame's UI alone over a cleared screen: take BM_BareClear away for what the UI costs.
void BM_ButtonsOnly(benchmark::State& state) {
  if (!benchWindow()) return state.SkipWithError("no GL context");
  screen::setSize(kWidth, kHeight);
  Runtime rt;
  buildButtons(rt);
  RenderSystem rs;
  RenderTarget target;
  target.resize(kWidth, kHeight);
  target.bind();
  rs.render(rt.scene(), kWidth, kHeight, target.framebuffer());
  glFinish();
  for (auto _ : state) {
    target.bind();
    rs.render(rt.scene(), kWidth, kHeight, target.framebuffer());
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["ui_quads"] = rs.painter().lastQuadCount();
}
BENCHMARK(BM_ButtonsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dw
