/*
 * Holds the screen size and safe-area insets in two file-level variables and derives the visible
 * rectangle from them on request. Insets are judged against the current size only when read, so
 * the setters may run in either order.
 */
#include "engine/core/screen.h"

#include <algorithm>
#include <cmath>

namespace dw::screen {
namespace {
Vec2 g_size{1080, 1920};
Insets g_insets;

float sanitised(float inset) { return std::isfinite(inset) ? std::max(inset, 0.0f) : 0.0f; }

// Insets that leave less than half the screen in a direction are a platform's mistake, not a notch.
bool fits(float before, float after, float extent) { return before + after <= extent * 0.5f; }
}  // namespace

Vec2 size() { return g_size; }

void setSize(int width, int height) { g_size = Vec2(std::max(1, width), std::max(1, height)); }

// The last pixel is size - 1; setSize's minimum of 1 keeps that bound from going negative.
Vec2 clamp(Vec2 p) {
  return {std::clamp(p.x, 0.0f, g_size.x - 1.0f), std::clamp(p.y, 0.0f, g_size.y - 1.0f)};
}

void setSafeInsets(Insets insets) {
  g_insets = {sanitised(insets.left), sanitised(insets.top), sanitised(insets.right), sanitised(insets.bottom)};
}

Insets safeInsets() { return g_insets; }

// Each direction is judged alone: at width 1080, left + right may take up to 540 before both are
// ignored.
Vec2 safeMin() {
  return {fits(g_insets.left, g_insets.right, g_size.x) ? g_insets.left : 0.0f,
          fits(g_insets.bottom, g_insets.top, g_size.y) ? g_insets.bottom : 0.0f};
}

Vec2 safeMax() {
  return {g_size.x - (fits(g_insets.left, g_insets.right, g_size.x) ? g_insets.right : 0.0f),
          g_size.y - (fits(g_insets.bottom, g_insets.top, g_size.y) ? g_insets.top : 0.0f)};
}

}  // namespace dw::screen
