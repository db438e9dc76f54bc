// The browser entry point: the game on the page's canvas, driven by animation frames. The data folder
// is /save, which the page mounts as IndexedDB storage and loads before main() runs (web/page.js).
// Sound plays through Web Audio once the page lets it start (web/page.js); every sound request is
// shown in the console as "sound {...}". A few functions are exported for the page and its tests:
// where an object is on screen and in the world, whether it is active, how the sound output is
// doing, how far the game clock has run, and the sound making the page calls when it is idle.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/analytics/analytics.h"
#include "engine/app/game_runtime.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/input/script_backend.h"
#include "engine/platform/browser_frame_driver.h"
#include "engine/platform/data_sync.h"
#include "engine/platform/device.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "game/register_game.h"

namespace dw {
namespace {

// Everything the page keeps while it is open (main returns; the browser owns the loop).
struct WebGame {
  std::unique_ptr<Window> window;
  SdlInput input;
  std::unique_ptr<GameRuntime> game;
  std::unique_ptr<BrowserFrameDriver> driver;
  bool analyticsWritten = false;  // an analytics line was written this frame
};
WebGame* web = nullptr;

EM_JS(void, dw_page_fail, (const char* message), {
  if (Module.onGameError) Module.onGameError(UTF8ToString(message));
});
EM_JS(void, dw_page_analytics, (const char* line), { console.log('analytics ' + UTF8ToString(line)); });
EM_JS(void, dw_page_sound, (const char* line), { console.log('sound ' + UTF8ToString(line)); });
// The sounds are made in the time the page's thread has between frames, as long as the browser says
// it has (a piece at least, every half second when it never has), so no frame waits for a music loop.
EM_JS(void, dw_page_make_sounds_when_idle, (), {
  const later = (work) => (window.requestIdleCallback ? requestIdleCallback(work, { timeout: 500 }) : setTimeout(work, 50));
  const work = (deadline) => {
    const milliseconds = deadline && deadline.timeRemaining ? deadline.timeRemaining() : 4;
    if (Module['_dw_make_sounds'](Math.max(0, milliseconds - 1))) later(work);
  };
  later(work);
});

// Each analytics line is shown in the console as it is written; the log itself lives in the data
// folder, so after a frame with new lines the folder is written back to IndexedDB. (Reading the log
// back each frame cost a file open through the page's file system, a fifth of a frame's work.)
void showAnalytics(WebGame& w) {
  w.game->analytics().addObserver([&w](const AnalyticsEvent& event) {
    dw_page_analytics(Analytics::formatLine(event).c_str());
    w.analyticsWritten = true;
  });
}
void persistAnalytics(WebGame& w) {
  if (!w.analyticsWritten) return;
  w.analyticsWritten = false;
  persistDataFolder();
}

// On a dense phone screen (three device pixels to the CSS pixel) the 3D view may be drawn below half
// the canvas's resolution, down to one pixel a CSS pixel, to keep within its pixel budget: the
// software and phone GPUs a browser draws with pay for every pixel. The UI stays at full resolution.
void fitViewToPixelRatio(GameRuntime& game) {
  const double ratio = emscripten_get_device_pixel_ratio();
  game.runtime().get<RenderSystem>().settings.minimumViewScale =
      std::min(0.5f, ratio > 1.0 ? static_cast<float>(1.0 / ratio) : 1.0f);
}

int failWithoutWebGl(const std::string& error) {
  // Nearly always a browser without a working WebGL 2 (the page checks only that it knows the name).
  dw_page_fail(("Dogwork needs WebGL 2, which this browser could not start (" + error +
                ").\nPlease open this page in a current Chrome, Firefox, Safari or Edge, with hardware "
                "acceleration turned on.")
                   .c_str());
  return 1;
}

int start() {
  web = new WebGame();
  WebGame& w = *web;
  std::string error;
  // The canvas's WebGL context is made once the game is set up: the page has set the browser's GPU
  // process making a first context of its own (web/index.html), and the game's setting-up overlaps
  // that instead of waiting behind it.
  WindowOptions windowOptions;
  windowOptions.contextLater = true;
  w.window = Window::open(windowOptions, &error);
  if (!w.window) return failWithoutWebGl(error);
  GameOptions options;
  options.registerGameTypes = &registerGameTypes;
  options.start = gameStartRule();
  options.assetsDir = "/assets";
  options.dataDir = "/save";
  options.drawing = true;
  options.audio = true;
  options.systemLanguages = true;
  options.screenWidth = w.window->width();
  options.screenHeight = w.window->height();
  w.game = makeGameRuntime(options);
  w.game->input().setBackend(&w.input);
  w.game->runtime().get<AudioSystem>().makeSoundsWhenIdle();
  dw_page_make_sounds_when_idle();
  w.game->runtime().get<AudioSystem>().requestTaken.add(
      [](const PlayRecord& record) { dw_page_sound(AudioSystem::jsonLine(record).c_str()); });
  // Only this visit's events go to the console, not the lines earlier visits left in the log.
  showAnalytics(w);

  std::vector<std::string> errors;
  if (!w.game->startMain(errors)) {
    std::string message = "The game cannot start its main scene:";
    for (const auto& e : errors) message += "\n" + e;
    dw_page_fail(message.c_str());
    return 2;
  }
  if (!w.window->makeContext(&error)) return failWithoutWebGl(error);
  fitViewToPixelRatio(*w.game);
  RenderSettings& render = w.game->runtime().get<RenderSystem>().settings;
  render.timeDriverCalls = false;  // no frame statistics here
  render.screenFramebuffer = 0;    // the canvas
  w.driver = std::make_unique<BrowserFrameDriver>(
      *w.window, w.input, [](float seconds) { web->game->runtime().stepOnce(seconds); },
      [](int width, int height) {
        device().setScreenSize({width, height});
        fitViewToPixelRatio(*web->game);
      },
      [] { persistAnalytics(*web); });
  w.driver->start();
  return 0;
}

}  // namespace
}  // namespace dw

extern "C" {

/// "x y" of the object's screen point in CSS pixels from the canvas's top-left corner, or "" when the
/// object is not active or not on screen.
EMSCRIPTEN_KEEPALIVE const char* dw_screen_point(const char* name) {
  static std::string result;
  result.clear();
  if (!dw::web || !dw::web->game) return result.c_str();
  const dw::GameObject* object = dw::web->game->runtime().scene().find(name);
  std::string error;
  const auto point = object ? dw::ScriptedInput::screenPointOf(*object, error) : std::nullopt;
  if (!point) return result.c_str();
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(dw::web->window->handle(), &windowWidth, &windowHeight);
  const double scale = static_cast<double>(windowWidth) / dw::web->window->width();
  // Game pixels have their origin at the lower left; the page's at the upper left.
  const double x = point->x * scale, y = (dw::web->window->height() - point->y) * scale;
  result = std::to_string(x) + " " + std::to_string(y);
  return result.c_str();
}

/// Makes sounds for about `milliseconds` of the page's idle time; 0 once every sound is made.
EMSCRIPTEN_KEEPALIVE int dw_make_sounds(double milliseconds) {
  if (!dw::web || !dw::web->game) return 0;
  return dw::web->game->runtime().get<dw::AudioSystem>().makeSoundsFor(milliseconds) ? 1 : 0;
}

/// The sound output as JSON: {"running": the output takes sound, "framesMixed", "voicesStarted", "muted"}.
EMSCRIPTEN_KEEPALIVE const char* dw_audio_status() {
  static std::string result;
  result = "{}";
  if (!dw::web || !dw::web->game) return result.c_str();
  dw::AudioSystem& audio = dw::web->game->runtime().get<dw::AudioSystem>();
  const dw::Mixer& mixer = audio.mixer();
  result = fmt::format(R"({{"running": {}, "framesMixed": {}, "voicesStarted": {}, "muted": {}}})",
                       audio.outputRunning(), mixer.framesMixed(), mixer.voicesStarted(), audio.muted());
  return result.c_str();
}

/// The game clock as JSON: {"time": game seconds, "unscaledTime": real seconds stepped, "frames"}.
EMSCRIPTEN_KEEPALIVE const char* dw_game_clock() {
  static std::string result;
  result = "{}";
  if (!dw::web || !dw::web->game) return result.c_str();
  const dw::Time& time = dw::web->game->runtime().time();
  result = fmt::format(R"({{"time": {}, "unscaledTime": {}, "frames": {}}})", time.time, time.unscaledTime,
                       time.frameCount);
  return result.c_str();
}

/// "x y z" of an active object's world position, or "" when there is none of this name (or path).
EMSCRIPTEN_KEEPALIVE const char* dw_world_position(const char* name) {
  static std::string result;
  result.clear();
  if (!dw::web || !dw::web->game) return result.c_str();
  if (const dw::GameObject* object = dw::web->game->runtime().scene().find(name)) {
    const dw::Vec3 p = object->transform().position();
    result = fmt::format("{} {} {}", p.x, p.y, p.z);
  }
  return result.c_str();
}

/// 1 when an active object of this name (or path) exists.
EMSCRIPTEN_KEEPALIVE int dw_is_active(const char* name) {
  if (!dw::web || !dw::web->game) return 0;
  return dw::web->game->runtime().scene().find(name) ? 1 : 0;
}

}  // extern "C"

int main() { return dw::start(); }
