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

/// Pixels along each edge that a notch, a rounded corner or a system bar may hide.
struct Insets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  bool operator==(const Insets&) const = default;
};
/// Set by the app from the platform (the browser's safe-area insets); none until then. Negative or
/// non-finite values count as 0, and they stay in effect across screen size changes.
void setSafeInsets(Insets insets);
Insets safeInsets();
/// The part of the screen nothing hides, in pixels (origin lower-left, y up): the screen less the
/// insets, or the whole screen when they would leave less than half of it in either direction.
Vec2 safeMin();
Vec2 safeMax();
inline Vec2 safeSize() { return safeMax() - safeMin(); }
inline Vec2 safeCentre() { return (safeMin() + safeMax()) * 0.5f; }

}  // namespace dw::screen
