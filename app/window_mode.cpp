// The windowed game: one window, real frame times held to the frame cap, the SDL input backend.
// Kept out of the command-line parser's file because window headers may pull in Xlib macros.
#include <cstdio>

#include "app/modes.h"
#include "engine/app/session_recording.h"
#include "engine/app/window_frames.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/platform/process_clock.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#include "engine/scene/scene_dump.h"
#include "engine/tools/dev_tools.h"

namespace dw {

int runWindow(const GameOptions& options, const WindowOptions& windowOptions, const std::filesystem::path& record,
              const FrameOptions& frameOptions) {
  std::string error;
  auto window = Window::open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 1;
  }
  GameOptions windowed = options;
  windowed.drawing = true;
  windowed.audio = true;  // a window plays sound; headless runs stay silent and only log it
  windowed.screenWidth = window->width();
  windowed.screenHeight = window->height();
  if (!record.empty() && !windowed.seed) windowed.seed = freshSeed();
  auto game = makeGameRuntime(windowed);
  SessionRecorder recorder;
  if (!record.empty() && !recorder.open(record, SessionRecorder::headerFor(*game, *windowed.seed), error)) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 2;
  }
  SdlInput sdlInput;
  game->input().setBackend(&sdlInput);
  DevTools::install(game->runtime(), sdlInput);  // F1 inspector, F2 frame statistics

  std::vector<std::string> errors;
  if (!game->startMain(errors)) {
    std::fprintf(stderr, "dogwork: cannot start the main scene:\n");
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }

  WindowFrames frames(*window, frameOptions.uncapped);
  frames.attach(game->runtime());
  if (!frameOptions.stats.empty() && !frames.openStats(frameOptions.stats, error)) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 2;
  }
  bool firstFrameShown = false;
  float seconds = 0.0f;
  while (frames.begin(&sdlInput, seconds)) {
    game->runtime().stepOnce(seconds);
    if (recorder.isOpen()) {
      recorder.frame(seconds, game->input(), window->width(), window->height(), sceneStateHash(game->runtime().scene()));
    }
    frames.end(game->runtime());
    if (!firstFrameShown) {
      firstFrameShown = true;
      log::info("first frame shown {:.0f} ms after the process started", millisecondsSinceProcessStart());
    }
  }
  if (!frames.finish(error)) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace dw
