#include "engine/platform/browser_frame_driver.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/data_sync.h"
#include "engine/platform/device.h"
#include "engine/platform/sdl_input.h"
#include "engine/platform/window.h"
#endif

namespace dw {

CanvasFit BrowserFrameDriver::portraitFit(int pageWidth, int pageHeight) {
  const int width = std::max(pageWidth, 1), height = std::max(pageHeight, 1);
  if (width <= height) return {width, height};
  return {std::max(1, static_cast<int>(std::lround(height * 9.0 / 16.0))), height};
}

screen::Insets BrowserFrameDriver::canvasInsets(screen::Insets page, int pageWidth, int pageHeight, CanvasFit canvas,
                                               float pixelsPerCssPixel) {
  // The page centres the canvas: the margins on each side are half the spare room.
  const float marginX = std::max(0.0f, (pageWidth - canvas.width) * 0.5f);
  const float marginY = std::max(0.0f, (pageHeight - canvas.height) * 0.5f);
  auto cover = [pixelsPerCssPixel](float inset, float margin) {
    return std::max(0.0f, inset - margin) * pixelsPerCssPixel;
  };
  return {cover(page.left, marginX), cover(page.top, marginY), cover(page.right, marginX), cover(page.bottom, marginY)};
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
// What a frame reads of the page, in one call: its size in CSS pixels, whether the tab is hidden,
// whether it was hidden since the last look (a hidden tab may run no frame at all to see it) and
// its safe-area insets in CSS pixels (left, top, right, bottom), which the page measures from
// env(safe-area-inset-*) when its size changes (web/page.js; zeros before it has). The size is
// measured when the page changes size: reading window.innerWidth in a frame makes the browser lay
// the page out there and then.
struct PageState {
  float width, height, hidden, wasHidden, insets[4];
};
EM_JS(void, dw_page_watch, (), {
  const measure = () => { Module.dwPageSize = [window.innerWidth | 0, window.innerHeight | 0]; };
  measure();
  window.addEventListener('resize', measure);
  Module.dwPageWasHidden = false;
  document.addEventListener('visibilitychange', () => { if (document.hidden) Module.dwPageWasHidden = true; });
});
EM_JS(void, dw_page_state, (PageState* out), {
  const f = out >> 2;
  const size = Module.dwPageSize;
  HEAPF32[f] = size[0];
  HEAPF32[f + 1] = size[1];
  HEAPF32[f + 2] = document.hidden ? 1 : 0;
  HEAPF32[f + 3] = Module.dwPageWasHidden ? 1 : 0;
  Module.dwPageWasHidden = false;
  const s = Module.safeAreaInsets || [0, 0, 0, 0];
  for (let i = 0; i < 4; i++) HEAPF32[f + 4 + i] = +s[i] || 0;
});
// The page keeps frame times for its figures (web/page.js); the first call marks the first drawn frame.
EM_JS(void, dw_page_frame_done, (double milliseconds), {
  if (Module.onFrameDone) Module.onFrameDone(milliseconds);
});
}  // namespace

void BrowserFrameDriver::start() {
  // Zero: the browser's animation frame rate; no simulated infinite loop, so start() returns.
  dw_page_watch();
  emscripten_set_main_loop_arg(&BrowserFrameDriver::frameCallback, this, 0, 0);
}

void BrowserFrameDriver::frameCallback(void* driver) { static_cast<BrowserFrameDriver*>(driver)->frame(); }

void BrowserFrameDriver::frame() {
  const double startMs = emscripten_get_now();
  PageState page{};
  dw_page_state(&page);
  if (page.hidden != 0) {
    // Browsers stop animation frames in hidden tabs, but some still run a few; the game waits either way.
    if (!wasHidden_) persistDataFolder();
    wasHidden_ = true;
    lastFrameMs_ = -1.0;
    window_.pumpEvents(&input_);
    return;
  }
  wasHidden_ = false;
  if (page.wasHidden != 0) {
    // Back from a hidden tab that may have run no frame: no time passed for the game meanwhile, and
    // it hears of the hiding (its pause menu opens).
    lastFrameMs_ = -1.0;
    input_.wentToBackground();
  }
  const int pageWidth = static_cast<int>(page.width), pageHeight = static_cast<int>(page.height);
  const CanvasFit fit = portraitFit(pageWidth, pageHeight);
  if (!(fit == canvas_)) {
    canvas_ = fit;
    window_.setSize(fit.width, fit.height);
  }
  window_.pumpEvents(&input_);
  if (window_.takeResized()) resized_(window_.width(), window_.height());
  device().setSafeAreaInsets(canvasInsets({page.insets[0], page.insets[1], page.insets[2], page.insets[3]}, pageWidth,
                                          pageHeight, fit, static_cast<float>(window_.width()) / static_cast<float>(fit.width)));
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
