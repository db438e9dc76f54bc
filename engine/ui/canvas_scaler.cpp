#include "engine/ui/canvas_scaler.h"

#include <cmath>
#include <cstring>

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
  // Asked many times a frame (every layout and rectangle query): the logarithms are worked out again
  // only when what they are made from differs bit for bit from the last time.
  const FactorInputs inputs{screen::size(), referenceResolution, matchWidthOrHeight};
  if (!factorKnown_ || std::memcmp(&inputs, &factorInputs_, sizeof inputs) != 0) {
    factor_ = scaleFor(inputs.screen, inputs.reference, inputs.match);
    factorInputs_ = inputs;
    factorKnown_ = true;
  }
  return factor_;
}

}  // namespace dw
