/*
 * Opens an SDL window with an OpenGL ES 3.0 context and tracks its state from the event stream.
 * open() sets hints before the video system starts and GL attributes before the window is created,
 * because SDL reads them at those points; makeContext() may be left for later. refreshSize()
 * records the drawable size in pixels and flags a change, which takeResized() hands out once.
 * pumpEvents() updates this state first, then scales mouse positions with it and passes the event
 * to SdlInput.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <cstdlib>

#include "engine/platform/sdl_input.h"

namespace dw {

namespace {
bool hasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // A driver named in the environment decides alone: "offscreen" and "dummy" count as no display,
  // while another name counts as one even with DISPLAY unset.
  if (driver && *driver) return std::string(driver) != "offscreen" && std::string(driver) != "dummy";
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}
}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& message) -> std::unique_ptr<Window> {
    if (error) *error = message;
    return nullptr;
  };
  const bool offscreen = options.offscreen || !hasDisplay();
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else if (!offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
  // The left mouse button also arrives as finger events; SdlInput merges both into one pointer.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keeps SDL from asking an X11 window manager to switch compositing off for this window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(std::string("could not start the video system: ") + SDL_GetError());
  }
  if (!options.offscreen && !hasDisplay()) {
    // No Window exists yet whose destructor would do this, so the subsystems are released by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return fail("no display found: use `dogwork shot` or the headless runner to play without one");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifdef __EMSCRIPTEN__
  const bool depth = true;  // the canvas keeps its own: a browser's GPU copies the view just as fast
#else
  const bool depth = options.depthBuffer;
#endif
  // SDL treats these sizes as minimums, so 0 asks for no depth or stencil buffer but does not rule
  // one out.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;  // the canvas at the device's pixel ratio; the page sets the size
  flags &= ~static_cast<Uint32>(SDL_WINDOW_RESIZABLE);
#endif
  // From here on, an early return destroys w, and its destructor releases whatever was made so far
  // along with the subsystems.
  std::unique_ptr<Window> w(new Window());
  w->offscreen_ = offscreen;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  // The message is built before w is destroyed, so SDL_GetError() still describes the failed call.
  if (!w->window_) return fail(std::string("could not open a window: ") + SDL_GetError());
  w->vsyncWanted_ = options.vsync;
  // With contextLater set, the caller has to call makeContext() before drawing or swapping.
  if (!options.contextLater && !w->makeContext(error)) return nullptr;
  w->refreshSize();
  // The opening size is not a resize, so the flag refreshSize() may have raised is cleared.
  w->resized_ = false;
  return w;
}

bool Window::makeContext(std::string* error) {
  // Calling again keeps the existing context and leaves the swap interval as it is.
  if (context_) return true;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    if (error) *error = std::string("could not create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // Under GLX on a virtual display the swap interval may be refused; the frame cap still holds.
  vsync_ = vsyncWanted_ && SDL_GL_SetSwapInterval(1) == 0;
  if (!vsyncWanted_) SDL_GL_SetSwapInterval(0);
  return true;
}

Window::~Window() {
  // The context goes before its window and both before the subsystems; the checks cover a window
  // whose opening stopped halfway.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::refreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // Falls back to window units when no drawable size is reported.
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  // The flag is only raised here, so several size changes between two takeResized() calls are
  // reported as one.
  if (w != width_ || h != height_) resized_ = true;
  width_ = w;
  height_ = h;
}

bool Window::pumpEvents(SdlInput* input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; hidden_ = false; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: refreshSize(); break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
      }
    }
    // Comes after the switch, so a size change carried by this event or an earlier one is already
    // in width_ and height_.
    scaleMouseToPixels(e);
    if (input) input->handleEvent(e, width_, height_);
  }
  return !quit_;
}

void Window::scaleMouseToPixels(SDL_Event& e) const {
  // Mouse events come in window units; on a high-density screen the drawable has more pixels.
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  if (windowWidth <= 0 || windowHeight <= 0 || (windowWidth == width_ && windowHeight == height_)) return;
  // A 400 by 300 window with an 800 by 600 drawable gives factors of 2, so a click at (100, 50)
  // becomes (200, 100). Finger events need no scaling here, since SdlInput multiplies their
  // fractions by the pixel size.
  const double sx = static_cast<double>(width_) / windowWidth, sy = static_cast<double>(height_) / windowHeight;
  if (e.type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(e.motion.x * sx);
    e.motion.y = static_cast<Sint32>(e.motion.y * sy);
  } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    e.button.x = static_cast<Sint32>(e.button.x * sx);
    e.button.y = static_cast<Sint32>(e.button.y * sy);
  }
}

void Window::setSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  // Reads the size back at once instead of trusting the request, which the system may not grant as
  // asked.
  refreshSize();
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

// With a null event SDL leaves what arrived in the queue, so the next pumpEvents() still sees it.
void Window::waitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

int Window::refreshHz() const {
  SDL_DisplayMode mode{};
  // 0 stands for unknown, which frameCapFor() turns into 60.
  if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool Window::takeResized() {
  const bool r = resized_;
  resized_ = false;
  return r;
}

std::string Window::glRenderer() const {
  // The result is null when no context is current, and a std::string must not be built from null.
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "";
}

}  // namespace dw
