// Autoplay of both tracks headless (its speed as game time over wall time), and what the control
// protocol adds to a frame: a control line taken and a state line written with 20 watched objects
// (every component field, as by default, or only the fields that changed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "engine/app/control_session.h"
#include "engine/app/game_runtime.h"
#include "engine/app/live_input.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "game/autoplay/autoplay.h"
#include "game/register_game.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

void BM_AutoplayAll(benchmark::State& state) {
  log::setQuiet(true);
  double game = 0, wall = 0, frames = 0;
  for (auto _ : state) {
    const fs::path data = fs::temp_directory_path() / "dogwork-bench-autoplay";
    fs::remove_all(data);
    fs::create_directories(data);
    AutoplayOptions options;
    options.game.dataDir = data;
    options.game.scratchData = true;  // removed below, as autoplay's own folder is
    options.game.registerGameTypes = &registerGameTypes;
    options.game.start = gameStartRule();
    const AutoplayReport report = runAutoplay(options);
    if (!report.ok) {
      state.SkipWithError("autoplay did not win every level");
      break;
    }
    game += report.gameSeconds;
    wall += report.wallSeconds;
    frames += static_cast<double>(report.frames);
    fs::remove_all(data);
  }
  // Times real time: seconds of game time per second of wall time (the goal is 1,000 or more).
  state.counters["speed_x"] = wall > 0 ? game / wall : 0;
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  // Wall time of one headless frame, level loads included.
  state.counters["frame_us"] = frames > 0 ? wall / frames * 1e6 : 0;
}
BENCHMARK(BM_AutoplayAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// The running course (police-dog level 2), for the protocol benchmarks.
GameOptions courseOptions() {
  GameOptions options;
  options.level = 2;
  return options;
}

// Twenty objects a bot might follow: the dog, the barriers, the goal, the panels and the controls.
const std::vector<std::string> kCourseWatch = {
    "player", "tag:Barrier", "end", "winnerPanel", "losePanel", "setPanel", "setBtn", "nextBtn", "restartBtn",
    "levelEightPanel", "tapToStartBtn", "Course", "Ground", "Sun", "Canvas", "LevelRoot"};

// The running course in mid-run, with or without the protocol's work around each frame.
void courseFrame(benchmark::State& state, bool controlled, WatchedFields fields = WatchedFields::All) {
  BenchGame course("dogwork-bench-control", courseOptions());
  if (!course.started) return state.SkipWithError("the main template did not start");
  Runtime& rt = course.game->runtime();
  ControlSession session(*course.game, course.hands);
  session.setWatch(kCourseWatch);
  session.setFields(fields);
  ControlSession::Command command;
  std::string error;
  session.handle(R"({"tap": "tapToStartBtn"})", command, error);
  for (int i = 0; i < 60; ++i) rt.stepOnce(1.0f / 60.0f);
  std::size_t bytes = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    // Keep the course going: a dog that ran into a barrier is sent off again (restart, then start).
    if (++frames % 30 == 0) {
      state.PauseTiming();
      if (rt.scene().find("restartBtn")) {
        session.handle(R"({"tap": "restartBtn"})", command, error);
      } else if (rt.scene().find("tapToStartBtn")) {
        session.handle(R"({"tap": "tapToStartBtn"})", command, error);
      }
      state.ResumeTiming();
    }
    if (controlled) {
      session.handle("{}", command, error);
      rt.stepOnce(1.0f / 60.0f);
      bytes += session.stateLine(false).size();
    } else {
      rt.stepOnce(1.0f / 60.0f);
    }
  }
  state.counters["line_bytes"] = controlled ? static_cast<double>(bytes) / static_cast<double>(state.iterations()) : 0;
}

void BM_HeadlessCourseFrame(benchmark::State& state) { courseFrame(state, false); }
void BM_ControlledCourseFrame(benchmark::State& state) { courseFrame(state, true); }
void BM_ControlledCourseFrameChangedFields(benchmark::State& state) { courseFrame(state, true, WatchedFields::Changed); }
BENCHMARK(BM_HeadlessCourseFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlledCourseFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlledCourseFrameChangedFields)->Unit(benchmark::kMicrosecond);

// The protocol's own work alone: one control line taken and one state line written.
void BM_ControlLineAndStateLine(benchmark::State& state) {
  BenchGame course("dogwork-bench-control-line", courseOptions());
  if (!course.started) return state.SkipWithError("the main template did not start");
  for (int i = 0; i < 60; ++i) course.game->runtime().stepOnce(1.0f / 60.0f);
  ControlSession session(*course.game, course.hands);
  session.setWatch(kCourseWatch);
  ControlSession::Command command;
  std::string error;
  session.stateLine(false);
  for (auto _ : state) {
    session.handle("{}", command, error);
    benchmark::DoNotOptimize(session.stateLine(false));
  }
}
BENCHMARK(BM_ControlLineAndStateLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
