#pragma once
// How much the brightness varies over part of a picture: a figure drawn there varies, an empty frame
// or a flat background does not.
#include "engine/render/bitmap.h"

namespace dw::test {

/// Brightness variance of the part of `image` given in fractions of its size (y from the top).
inline double brightnessVariance(const Bitmap& image, float x0, float y0, float x1, float y1) {
  double sum = 0, squares = 0;
  int n = 0;
  for (int y = int(y0 * image.height); y < int(y1 * image.height); ++y) {
    for (int x = int(x0 * image.width); x < int(x1 * image.width); ++x) {
      const Color c = image.at(x, y);
      const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
      sum += l;
      squares += l * l;
      ++n;
    }
  }
  if (n == 0) return 0.0;
  const double mean = sum / n;
  return squares / n - mean * mean;
}

}  // namespace dw::test
