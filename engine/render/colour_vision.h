#pragma once
// How a picture looks to a player with red-green colour blindness: a 3x3 matrix on linear RGB for
// the two full dichromacies (after Machado, Oliveira and Fernandes 2009, severity 1), used to check
// that no rule of the game is told by colour alone.
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace dw {

struct Bitmap;

enum class ColourVision {
  Deuteranopia,  // no green-sensitive cones
  Protanopia,    // no red-sensitive cones
};

/// "deuteranopia" or "protanopia"; nothing for any other name.
std::optional<ColourVision> colourVisionNamed(std::string_view name);
/// One sRGB colour as seen with `vision` (alpha kept).
Color simulateColourVision(ColourVision vision, Color srgb);
/// Every pixel of `picture` as seen with `vision`.
void simulateColourVision(ColourVision vision, Bitmap& picture);

}  // namespace dw
