#pragma once
// Bitmap: RGBA8 pixels in memory, rows top to bottom, with PNG reading and writing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace dw {

struct Bitmap {
  int width = 0;
  int height = 0;
  /// width * height * 4 bytes, the first row is the top of the picture.
  std::vector<std::uint8_t> pixels;

  /// Colour at (x, y) counted from the top-left corner.
  Color at(int x, int y) const;
  /// Writes a PNG; returns false (and logs) on failure.
  bool savePng(const std::filesystem::path& path) const;
  /// Reads a PNG (or any format stb_image reads) from bytes; an empty image on failure.
  static Bitmap decode(const std::vector<std::uint8_t>& bytes);
  /// Reads an image file; an empty image on failure.
  static Bitmap load(const std::filesystem::path& path);
  /// Reads the bound framebuffer's pixels (x, y, w, h from the lower left), flipped to top-down, alpha 255.
  static Bitmap readFramebuffer(int x, int y, int w, int h);
};

}  // namespace dw
