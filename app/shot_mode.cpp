// `dogwork shot`: the headless run with an offscreen GL context, saving its last frame as a PNG.
#include <cstdio>

#include "app/modes.h"
#include "engine/platform/window.h"

namespace dw {

int runShot(const HeadlessOptions& options) {
  WindowOptions windowOptions;
  windowOptions.offscreen = true;
  windowOptions.vsync = false;
  windowOptions.resizable = false;
  windowOptions.width = options.game.screenWidth;
  windowOptions.height = options.game.screenHeight;
  std::string error;
  auto window = Window::open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 1;
  }
  const HeadlessResult result = runHeadless(options);
  std::fprintf(result.exitCode == 0 ? stdout : stderr, "dogwork: %s\n", result.message.c_str());
  if (result.exitCode == 0) std::printf("dogwork: wrote %s\n", options.screenshot->string().c_str());
  return result.exitCode;
}

}  // namespace dw
