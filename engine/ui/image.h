#pragma once
// Image: a tinted sprite or shape on a canvas, optionally filled only in part.
#include <string>

#include "engine/ui/graphic.h"

namespace dw {

/// How much of an image is drawn when it is partly filled.
enum class ImageFill {
  Whole,       // the whole image; fillAmount is ignored
  Horizontal,  // from the left edge, fillAmount of the width
  Vertical,    // from the bottom edge, fillAmount of the height
  Radial,      // a sector from 12 o'clock, clockwise, fillAmount of a full turn
};

/// A drawn image over its object's rectangle.
class Image : public Graphic {
 public:
  /// What to draw: a built-in shape ("" or "rect", "circle", "ring", "rounded") or a texture path.
  std::string sprite;
  /// How the fill amount cuts the image.
  ImageFill fillMethod = ImageFill::Whole;
  /// Drawn fraction, 0..1 (used unless fillMethod is Whole).
  float fillAmount = 1.0f;

  /// Sets the fill amount, clamped to 0..1.
  void setFillAmount(float amount) { fillAmount = math::clamp01(amount); }
};

}  // namespace dw
