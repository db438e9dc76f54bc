// The windowed game: one window, real frame times, the SDL input backend. Kept out of the
// command-line parser's file because window headers may pull in Xlib macros.
#include <SDL2/SDL.h>

#include <cstdio>

#include "app/modes.h"
#include "engine/app/session_recording.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/process_clock.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_dump.h"

namespace dw {

int runWindow(const GameOptions& options, const WindowOptions& windowOptions, const std::filesystem::path& record) {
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

  std::vector<std::string> errors;
  if (!game->startMain(errors)) {
    std::fprintf(stderr, "dogwork: cannot start the main scene:\n");
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }

  bool firstFrameShown = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  while (window->pumpEvents(&sdlInput)) {
    if (window->takeResized()) device().setScreenSize({window->width(), window->height()});
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
    if (window->minimized()) {
      // Nothing to show: wait for the window to come back without advancing the game.
      SDL_Delay(50);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    game->runtime().stepOnce(static_cast<float>(seconds));
    if (recorder.isOpen()) {
      recorder.frame(static_cast<float>(seconds), game->input(), window->width(), window->height(),
                     sceneStateHash(game->runtime().scene()));
    }
    window->swap();
    if (!firstFrameShown) {
      firstFrameShown = true;
      log::info("first frame shown {:.0f} ms after the process started", millisecondsSinceProcessStart());
    }
  }
  return 0;
}

}  // namespace dw
