#include "engine/core/screen.h"

#include <algorithm>

namespace dw::screen {
namespace {
Vec2 g_size{1080, 1920};
}

Vec2 size() { return g_size; }

void setSize(int width, int height) { g_size = Vec2(std::max(1, width), std::max(1, height)); }

Vec2 clamp(Vec2 p) {
  return {std::clamp(p.x, 0.0f, g_size.x - 1.0f), std::clamp(p.y, 0.0f, g_size.y - 1.0f)};
}

}  // namespace dw::screen
