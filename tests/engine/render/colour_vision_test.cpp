// The colour-blindness simulation used to check pictures: greys and blues survive, red and green fall
// together onto one yellowish hue, and a whole picture is filtered as its single colours are.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/bitmap.h"
#include "engine/render/colour_vision.h"

namespace dw {
namespace {

constexpr ColourVision kBoth[] = {ColourVision::Deuteranopia, ColourVision::Protanopia};

const char* nameOf(ColourVision v) { return v == ColourVision::Protanopia ? "protanopia" : "deuteranopia"; }

// Hue angle in degrees of an RGB colour (0 red, 60 yellow, 120 green, 240 blue).
float hueOf(Color c) {
  return std::fmod(std::atan2(std::sqrt(3.0f) * (c.g - c.b), 2 * c.r - c.g - c.b) * 57.29578f + 360.0f, 360.0f);
}

TEST(ColourVision, NamesAreTheOptionsValues) {
  EXPECT_EQ(colourVisionNamed("deuteranopia"), ColourVision::Deuteranopia);
  EXPECT_EQ(colourVisionNamed("protanopia"), ColourVision::Protanopia);
  EXPECT_FALSE(colourVisionNamed("Protanopia"));
  EXPECT_FALSE(colourVisionNamed(""));
}

TEST(ColourVision, GreysStayAndAlphaIsKept) {
  for (ColourVision v : kBoth) {
    SCOPED_TRACE(nameOf(v));
    for (float level : {0.0f, 0.2f, 0.5f, 1.0f}) {
      const Color seen = simulateColourVision(v, {level, level, level, 0.25f});
      EXPECT_NEAR(seen.r, level, 0.004f);
      EXPECT_NEAR(seen.g, level, 0.004f);
      EXPECT_NEAR(seen.b, level, 0.004f);
      EXPECT_EQ(seen.a, 0.25f);
    }
  }
}

TEST(ColourVision, RedAndGreenFallTogetherWhileBlueStaysBlue) {
  for (ColourVision v : kBoth) {
    SCOPED_TRACE(nameOf(v));
    const Color red = simulateColourVision(v, {1, 0, 0, 1});
    const Color green = simulateColourVision(v, {0, 1, 0, 1});
    const Color blue = simulateColourVision(v, {0, 0, 1, 1});
    // Both land on the same yellowish hue and differ only in lightness.
    EXPECT_NEAR(hueOf(red), hueOf(green), 6.0f);
    EXPECT_GT(hueOf(red), 40.0f);
    EXPECT_LT(hueOf(red), 70.0f);
    EXPECT_LT(red.g + red.r, green.g + green.r);
    EXPECT_GT(blue.b, 0.95f);
    EXPECT_LT(blue.r, 0.05f);
  }
  // Without red cones red is seen much darker than without green ones.
  EXPECT_LT(simulateColourVision(ColourVision::Protanopia, {1, 0, 0, 1}).r,
            simulateColourVision(ColourVision::Deuteranopia, {1, 0, 0, 1}).r - 0.15f);
}

TEST(ColourVision, APictureIsFilteredPixelByPixel) {
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.18f, 0.44f, 0.88f, 1}, {0.5f, 0.5f, 0.5f, 1}};
  Bitmap picture;
  picture.width = 4;
  picture.height = 1;
  for (const Color& c : colours) {
    for (float channel : {c.r, c.g, c.b}) picture.pixels.push_back(static_cast<std::uint8_t>(std::lround(channel * 255)));
    picture.pixels.push_back(200);
  }
  for (ColourVision v : kBoth) {
    SCOPED_TRACE(nameOf(v));
    Bitmap seen = picture;
    simulateColourVision(v, seen);
    for (int x = 0; x < 4; ++x) {
      const Color one = simulateColourVision(v, picture.at(x, 0));
      const Color got = seen.at(x, 0);
      EXPECT_NEAR(got.r, one.r, 1.0f / 255);
      EXPECT_NEAR(got.g, one.g, 1.0f / 255);
      EXPECT_NEAR(got.b, one.b, 1.0f / 255);
      EXPECT_NEAR(got.a, 200.0f / 255, 1e-6f);
    }
  }
}

}  // namespace
}  // namespace dw
