/*
 * Moves pictures between image files, RGBA8 memory and the GL framebuffer. Loading a file only
 * gathers its bytes and passes them to the in-memory decoder, so an unreadable file and
 * undecodable bytes both end as a picture of size 0. Saving builds the whole PNG in memory before
 * the disk is touched. Only the framebuffer reader uses GL, and it needs a current context.
 */
#include "engine/render/bitmap.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/driver_time.h"
#include "engine/render/gl.h"

namespace dw {

Color Bitmap::at(int x, int y) const {
  // Outside the picture the answer is transparent black. An empty picture is covered too: with a
  // width of 0, any x fails the test before `pixels` is indexed.
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Bitmap::savePng(const std::filesystem::path& path) const {
  if (width <= 0 || height <= 0) {
    log::error("cannot save an empty picture to {}", path.string());
    return false;
  }
  // Encoded in memory, then written through the checked writer: a full disk leaves no partial picture.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4)) {
    log::error("could not encode the picture {}", path.string());
    return false;
  }
  return files().writeFileAtomic(path, png);
}

Bitmap Bitmap::decode(const std::vector<std::uint8_t>& bytes) {
  Bitmap img;
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image expand or convert to RGBA whatever the source holds, which is why
  // the copy below can count on w * h * 4 bytes; `channels` only receives the source's own count.
  unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return img;
}

Bitmap Bitmap::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes);
}

Bitmap Bitmap::readFramebuffer(int x, int y, int w, int h) {
  Bitmap img;
  img.width = w;
  img.height = h;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  driverCall(glReadPixels, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  img.pixels.resize(raw.size());
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  // GL rows run bottom-up; pictures are stored top-down.
  for (int r = 0; r < h; ++r)
    std::memcpy(&img.pixels[static_cast<std::size_t>(r) * row], &raw[static_cast<std::size_t>(h - 1 - r) * row], row);
  // Starts at the first alpha byte and steps a pixel at a time: blending can leave any alpha in
  // the framebuffer, and a saved PNG would show it as transparency.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

}  // namespace dw
