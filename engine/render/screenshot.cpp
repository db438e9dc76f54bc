/*
 * Each call looks up the current runtime's renderer and hands it the path and callback; true means
 * only that the request was passed on, not that a file exists.
 */
#include "engine/render/screenshot.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/scene/runtime.h"

namespace dw {

bool captureScreenshot(std::filesystem::path path, std::function<void(bool)> done) {
  RenderSystem* renderer = Runtime::hasCurrent() ? Runtime::current().find<RenderSystem>() : nullptr;
  if (!renderer) {
    log::warn("screenshot {} not taken: nothing draws in this run", path.string());
    return false;
  }
  renderer->requestScreenshot(std::move(path), std::move(done));
  return true;
}

}  // namespace dw
