#include "engine/platform/browser_frame_driver.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/data_sync.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#endif

namespace dw {

CanvasFit BrowserFrameDriver::portraitFit(int pageWidth, int pageHeight) {
  const int width = std::max(pageWidth, 1), height = std::max(pageHeight, 1);
  if (width <= height) return {width, height};
  return {std::max(1, static_cast<int>(std::lround(height * 9.0 / 16.0))), height};
}

BrowserFrameDriver::BrowserFrameDriver(Window& window, SdlInput& input, StepFunction step, ResizeFunction resized,
                                       AfterFrameFunction afterFrame)
    : window_(window),
      input_(input),
      step_(std::move(step)),
      resized_(std::move(resized)),
      afterFrame_(std::move(afterFrame)) {}

#ifdef __EMSCRIPTEN__

namespace {
// The page's size in CSS pixels and whether the tab is hidden, read once per frame.
EM_JS(int, dw_page_width, (), { return window.innerWidth | 0; });
EM_JS(int, dw_page_height, (), { return window.innerHeight | 0; });
EM_JS(int, dw_page_hidden, (), { return document.hidden ? 1 : 0; });
// The page keeps frame times for its figures (web/page.js); the first call marks the first drawn frame.
EM_JS(void, dw_page_frame_done, (double milliseconds), {
  if (Module.onFrameDone) Module.onFrameDone(milliseconds);
});
}  // namespace

void BrowserFrameDriver::start() {
  // Zero: the browser's animation frame rate; no simulated infinite loop, so start() returns.
  emscripten_set_main_loop_arg(&BrowserFrameDriver::frameCallback, this, 0, 0);
}

void BrowserFrameDriver::frameCallback(void* driver) { static_cast<BrowserFrameDriver*>(driver)->frame(); }

void BrowserFrameDriver::frame() {
  if (dw_page_hidden()) {
    // Browsers stop animation frames in hidden tabs, but some still run a few; the game waits either way.
    if (!wasHidden_) persistDataFolder();
    wasHidden_ = true;
    lastFrameMs_ = -1.0;
    window_.pumpEvents(&input_);
    return;
  }
  wasHidden_ = false;
  const double startMs = emscripten_get_now();
  const CanvasFit fit = portraitFit(dw_page_width(), dw_page_height());
  if (!(fit == canvas_)) {
    canvas_ = fit;
    window_.setSize(fit.width, fit.height);
  }
  window_.pumpEvents(&input_);
  if (window_.takeResized()) resized_(window_.width(), window_.height());
  const double seconds = lastFrameMs_ < 0.0 ? 0.0 : (startMs - lastFrameMs_) / 1000.0;
  lastFrameMs_ = startMs;
  step_(static_cast<float>(seconds));
  window_.swap();
  afterFrame_();
  dw_page_frame_done(emscripten_get_now() - startMs);
}

#else

void BrowserFrameDriver::start() {}
void BrowserFrameDriver::frame() {}
void BrowserFrameDriver::frameCallback(void*) {}

#endif

}  // namespace dw
