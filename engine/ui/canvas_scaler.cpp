#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/core/screen.h"

namespace dw {

float CanvasScaler::scaleFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  // Blending in log space makes a screen twice as wide and half as tall come out at factor 1 for 0.5.
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  return std::exp2(math::lerp(logWidth, logHeight, math::clamp01(match)));
}

float CanvasScaler::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
  return scaleFor(screen::size(), referenceResolution, matchWidthOrHeight);
}

}  // namespace dw
