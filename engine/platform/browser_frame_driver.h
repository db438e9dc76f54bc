#pragma once
// BrowserFrameDriver: in a browser the page's animation frames drive the game. Each frame fits the
// canvas to the page (the whole page in portrait, a centred 9:16 column on a landscape screen, at the
// device's pixel ratio), hands the page's safe-area insets to the UI layout, pumps window events,
// steps once with the real time since the last frame and shows the frame. While the tab is hidden no
// frame runs and the game clock does not advance; the first frame back sees Input::wentToBackground.
#include <functional>

#include "engine/core/screen.h"

namespace dw {

class SdlInput;
class Window;

/// The canvas size, in CSS pixels, that fits a page of this size.
struct CanvasFit {
  int width = 0;
  int height = 0;
  bool operator==(const CanvasFit&) const = default;
};

class BrowserFrameDriver {
 public:
  /// Runs one game frame of `seconds` (drawing included).
  using StepFunction = std::function<void(float seconds)>;
  /// Told the drawable size in pixels after the canvas changed size.
  using ResizeFunction = std::function<void(int width, int height)>;
  /// Called after every frame (e.g. to forward new log lines).
  using AfterFrameFunction = std::function<void()>;

  BrowserFrameDriver(Window& window, SdlInput& input, StepFunction step, ResizeFunction resized,
                     AfterFrameFunction afterFrame);

  /// Hands the frame loop to the browser and returns; the driver must live as long as the page.
  void start();

  /// The portrait canvas for a page of this size: the whole page when it is at least as tall as wide,
  /// else the page's height and 9/16 of it as the width. Never smaller than 1 x 1.
  static CanvasFit portraitFit(int pageWidth, int pageHeight);
  /// The insets of the canvas, in drawable pixels, from the page's safe-area insets (CSS pixels): a
  /// canvas centred on the page is hidden only where it reaches into an inset of the page.
  static screen::Insets canvasInsets(screen::Insets page, int pageWidth, int pageHeight, CanvasFit canvas,
                                     float pixelsPerCssPixel);

 private:
  void frame();
  static void frameCallback(void* driver);

  // Used only in the browser build; the desktop build keeps the type so its tests can fit canvases.
  [[maybe_unused]] Window& window_;
  [[maybe_unused]] SdlInput& input_;
  StepFunction step_;
  ResizeFunction resized_;
  AfterFrameFunction afterFrame_;
  [[maybe_unused]] double lastFrameMs_ = -1.0;  // -1: the next frame is the first after a start or a pause
  [[maybe_unused]] bool wasHidden_ = false;
  CanvasFit canvas_;
};

}  // namespace dw
