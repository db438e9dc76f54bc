#pragma once
// The size of the screen (window or offscreen target) in pixels, as the game sees it.
#include "engine/core/math.h"

namespace dw::screen {

/// Width and height in pixels (default 1080 x 1920, portrait).
Vec2 size();
/// Set by the app from the window or the --screen flag.
void setSize(int width, int height);
inline float width() { return size().x; }
inline float height() { return size().y; }
/// Clamps a pixel position into the screen, as a window clamps the pointer.
Vec2 clamp(Vec2 pixel);

}  // namespace dw::screen
