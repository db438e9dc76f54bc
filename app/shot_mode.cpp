// `dogwork shot`: the headless run with an offscreen GL context, saving its last frame as a PNG.
#include <cstdio>

#include "app/modes.h"
#include "engine/platform/window.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_system.h"

namespace dw {

int runShot(const HeadlessOptions& options, std::optional<ColourVision> vision) {
  WindowOptions windowOptions;
  windowOptions.offscreen = true;
  windowOptions.vsync = false;
  windowOptions.resizable = false;
  windowOptions.width = options.game.screenWidth;
  windowOptions.height = options.game.screenHeight;
  windowOptions.depthBuffer = windowWantsDepth(RenderSettings{}, windowOptions.width, windowOptions.height, false);
  std::string error;
  auto window = Window::open(windowOptions, &error);
  if (!window) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 1;
  }
  const HeadlessResult result = runHeadless(options);
  std::fprintf(result.exitCode == 0 ? stdout : stderr, "dogwork: %s\n", result.message.c_str());
  if (result.exitCode != 0) return result.exitCode;
  if (vision) {
    // The picture is read back and written again whole, so a failure leaves the plain one.
    Bitmap picture = Bitmap::load(*options.screenshot);
    if (picture.width == 0) {
      std::fprintf(stderr, "dogwork: cannot read back the picture %s\n", options.screenshot->string().c_str());
      return kExitWriteFailed;
    }
    simulateColourVision(*vision, picture);
    if (!picture.savePng(*options.screenshot)) {
      std::fprintf(stderr, "dogwork: cannot save the picture %s\n", options.screenshot->string().c_str());
      return kExitWriteFailed;
    }
  }
  std::printf("dogwork: wrote %s\n", options.screenshot->string().c_str());
  return 0;
}

}  // namespace dw
