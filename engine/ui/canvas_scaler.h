#pragma once
// CanvasScaler: how many screen pixels one canvas unit covers.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace dw {

/// How a canvas scaler picks its scale factor.
enum class CanvasScaleMode {
  ConstantPixelSize,    // a fixed factor (`constantScaleFactor`)
  ScaleWithScreenSize,  // the screen measured against a reference resolution
};

/// Sits beside a Canvas and sets its scale factor, so that layouts made for the reference resolution
/// fit other screens. With `matchWidthOrHeight` 0 the canvas keeps the reference width, with 1 the
/// reference height; values between blend the two logarithmically.
class CanvasScaler : public Component {
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  /// Pixels per canvas unit in ConstantPixelSize mode.
  float constantScaleFactor = 1.0f;
  /// The screen size the layout was made for (portrait by default).
  Vec2 referenceResolution{750, 1334};
  /// 0 matches the width, 1 the height (clamped to 0..1).
  float matchWidthOrHeight = 0.0f;

  /// Pixels per canvas unit for the current screen.
  float scaleFactor() const;
  /// Pixels per canvas unit for `screen` in ScaleWithScreenSize mode.
  static float scaleFor(Vec2 screen, Vec2 reference, float match);

 private:
  struct FactorInputs {
    Vec2 screen, reference;
    float match;
  };
  static_assert(sizeof(FactorInputs) == 5 * sizeof(float), "compared as bytes: no padding");
  mutable FactorInputs factorInputs_{};
  mutable float factor_ = 1.0f;
  mutable bool factorKnown_ = false;
};

}  // namespace dw
