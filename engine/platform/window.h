#pragma once
// The game window: an SDL2 window with an OpenGL ES 3.0 context, or a hidden offscreen surface when
// there is no display. Pumps window events and hands pointer and key events to the SDL input backend.
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace dw {

class SdlInput;

/// How to open the window.
struct WindowOptions {
  std::string title = "Dogwork";
  /// Size in pixels (portrait 9:16 by default).
  int width = 450;
  int height = 800;
  bool fullscreen = false;
  bool resizable = true;
  /// Wait for the display's refresh when swapping.
  bool vsync = true;
  /// No display: SDL's offscreen driver (an EGL pbuffer); nothing is shown.
  bool offscreen = false;
  /// A depth and stencil buffer in the window (a browser's canvas always has one): see
  /// windowWantsDepth in engine/render/render_system.h.
  bool depthBuffer = true;
  /// The GL context is made by a later makeContext(), so work that needs none can come first (in a
  /// browser making it waits on the GPU process, which a page may have set going earlier).
  bool contextLater = false;
};

/// One window and its GL context. Only one exists at a time.
class Window {
 public:
  /// Opens a window; on failure returns nullptr and sets `error` to one sentence.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error = nullptr);
  /// Makes the window's GL context current, unless it has one; false with `error` set when it cannot.
  bool makeContext(std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles pending window events, passing input events to `input` (may be nullptr).
  /// Returns false once the window was closed (Escape is the game's: it opens the pause menu).
  bool pumpEvents(SdlInput* input);
  /// Resizes the window (in window units; the drawable may have more pixels on a dense screen).
  void setSize(int width, int height);
  /// Shows the frame just drawn.
  void swap();
  /// Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  /// True while the window is minimised (the game clock should pause).
  bool minimized() const { return minimized_; }
  /// True while the window is minimised or hidden: nothing drawn would be seen.
  bool paused() const { return minimized_ || hidden_; }
  /// Sleeps until a window event arrives or `milliseconds` pass (for a paused window).
  void waitForEvent(int milliseconds);
  /// True when the driver took the request to wait for the display's refresh when swapping.
  bool vsync() const { return vsync_; }
  /// The display's refresh rate in Hz; 0 when it does not say (a virtual display).
  int refreshHz() const;
  /// True once after the drawable size changed; reading clears it.
  bool takeResized();
  /// True when the window runs on the offscreen driver.
  bool offscreen() const { return offscreen_; }
  /// The GL renderer string (for logs).
  std::string glRenderer() const;
  SDL_Window* handle() const { return window_; }

 private:
  Window() = default;
  void refreshSize();
  void scaleMouseToPixels(SDL_Event& event) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsyncWanted_ = true;
  int width_ = 0, height_ = 0;
  bool minimized_ = false, hidden_ = false, resized_ = false, offscreen_ = false, quit_ = false, vsync_ = false;
};

}  // namespace dw
