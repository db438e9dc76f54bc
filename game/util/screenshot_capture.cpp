#include "game/util/screenshot_capture.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/render/render_system.h"
#include "engine/scene/runtime.h"

namespace dw::screenshots {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

std::string sizeText() {
  const Vec2 size = screen::size();
  return fmt::format("{}x{}", static_cast<int>(size.x), static_cast<int>(size.y));
}

// The data folder as one plain path: "a/b/../Assets" must not put "/Assets" where it is not.
std::string dataFolder() {
  std::string s = files().dataDir().lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string folder() {
  return replaceAll(dataFolder(), "/Assets",
                    fmt::format("/{}_Screenshot/{}", Device::productName(), sizeText()));
}

std::string defaultRoot() {
  return replaceAll(dataFolder(), "/Assets", fmt::format("/{}_Screenshot", Device::productName()));
}

// Not the seeded GUIDs: a seeded run would take the same name again and overwrite its last picture.
std::string fileName() { return fmt::format("{}_{}.png", sizeText(), device().uniqueGuid()); }

bool capture(LogSeparators separators, Capture* result, const std::function<void(const std::string&)>& onFolder,
             const std::function<void(const std::string&)>& onPath) {
  // Without a renderer (a headless run) there is no frame to save: say so instead of claiming one.
  RenderSystem* renderer = Runtime::hasCurrent() ? Runtime::current().find<RenderSystem>() : nullptr;
  if (!renderer) {
    log::info("screenshot: no picture is taken, this run draws no frames (headless)");
    return false;
  }
  Capture c;
  c.folder = folder();
  c.fileName = fileName();
  Files& fs = files();
  if (!fs.createDirectories(c.folder)) {
    log::error("screenshot folder {} cannot be created", c.folder);
    return false;
  }
  if (onFolder) onFolder(c.folder);
  c.number = fs.countFiles(c.folder) + 1;
  c.path = c.folder + "/" + c.fileName;
  if (onPath) onPath(c.path);
  // The renderer writes the PNG at the end of the frame.
  renderer->requestScreenshot(c.path);
  log::info("***截图成功:{}{}{}{}{}", c.fileName, separators.first, c.folder, separators.second, c.number);
  if (result) *result = std::move(c);
  return true;
}

}  // namespace dw::screenshots
