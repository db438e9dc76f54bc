/*
 * Simulates how colours look to a dichromat, for one colour or a whole picture. Each colour is
 * decoded from sRGB to linear light, multiplied by the matrix of the chosen vision, then clamped
 * and encoded again; alpha passes through. The picture version works in place and swaps the
 * decoding for a table.
 */
#include "engine/render/colour_vision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/render/bitmap.h"

namespace dw {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Rows give the linear red, green and blue seen; each row sums to 1, so greys stay as they are.
constexpr Matrix kDeuteranopia = {{{0.367322f, 0.860646f, -0.227968f},
                                   {0.280085f, 0.672501f, 0.047413f},
                                   {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kProtanopia = {{{0.152286f, 1.052583f, -0.204868f},
                                 {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}};

const Matrix& matrixOf(ColourVision vision) { return vision == ColourVision::Protanopia ? kProtanopia : kDeuteranopia; }

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float toSrgb(float c) {
  // The matrices have negative entries and entries above 1, so results can leave the range 0 to 1;
  // a negative value must not reach the encoding either.
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

std::optional<ColourVision> colourVisionNamed(std::string_view name) {
  if (name == "deuteranopia") return ColourVision::Deuteranopia;
  if (name == "protanopia") return ColourVision::Protanopia;
  return std::nullopt;
}

Color simulateColourVision(ColourVision vision, Color srgb) {
  const Matrix& m = matrixOf(vision);
  const float in[3] = {toLinear(srgb.r), toLinear(srgb.g), toLinear(srgb.b)};
  float out[3];
  // Pure red under deuteranopia gives linear 0.367, 0.280 and -0.012, which encode to about 0.64,
  // 0.57 and 0.
  for (int row = 0; row < 3; ++row) out[row] = toSrgb(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]);
  return {out[0], out[1], out[2], srgb.a};
}

void simulateColourVision(ColourVision vision, Bitmap& picture) {
  // The 256 byte values are decoded once, not three times a pixel.
  std::array<float, 256> linear{};
  for (int i = 0; i < 256; ++i) linear[i] = toLinear(float(i) / 255.0f);
  const Matrix& m = matrixOf(vision);
  auto& px = picture.pixels;
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    // All three inputs are read before any byte is written back, since each output row needs the
    // original red, green and blue.
    const float in[3] = {linear[px[i]], linear[px[i + 1]], linear[px[i + 2]]};
    for (int row = 0; row < 3; ++row) {
      const float v = toSrgb(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]);
      px[i + row] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
    }
  }
}

}  // namespace dw
