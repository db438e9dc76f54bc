/*
 * Turns text into textured quads: UTF-8 becomes code points, and each glyph is drawn on first use
 * into a one-byte-per-pixel atlas in memory, then uploaded to a GL texture. Pixel sizes share a
 * few bake sizes, and quads are scaled from the baked size to the requested one. Laying out a
 * glyph makes no GL call; it widens the span of changed rows, which the next texture request
 * uploads. Growing an atlas changes its side and glyph places, so quads from before and after it
 * belong to different textures.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/render/driver_time.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh.h"

namespace dw {

namespace {
// Latin, Latin-1, Latin Extended-A, general punctuation (dashes, quotes, ellipsis).
struct Range {
  char32_t first;
  int count;
};
// A range's position here is also its index in an atlas's chars and baked: U+2014 is range 3,
// glyph 4.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {256, 128}, {0x2010, 24}};
// Must stay ascending, because bakeSizeFor takes the first size that is large enough.
constexpr int kBakeSizes[] = {16, 24, 32, 48, 64, 96};
}  // namespace

// Glyphs are drawn into the atlas the first time they are asked for, so a new text size costs only
// the characters on screen, not the whole character set. An atlas starts small and doubles (drawing
// its glyphs again) when a text needs more room.
struct Font::Atlas {
  int size = 0;
  // Zero until the first resetAtlas, which reads it to tell whether there is a packing to end.
  int side = 0;
  int largestSide = 0;
  std::vector<std::uint8_t> pixels;
  // Keeps a pointer into pixels, so reallocating pixels means beginning the packing again.
  stbtt_pack_context pack{};
  std::vector<std::vector<stbtt_packedchar>> chars;
  std::vector<std::vector<bool>> baked;
  // Rows drawn since the last upload.
  int dirtyTop = INT_MAX, dirtyBottom = 0;
  unsigned texture = 0;
  // The context generation the texture was made in; under another one its name means nothing.
  std::uint64_t context = 0;
  ~Atlas() { stbtt_PackEnd(&pack); }
};

std::shared_ptr<Font> Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto f = std::shared_ptr<Font>(new Font());
  in.seekg(0, std::ios::end);
  const auto length = in.tellg();
  in.seekg(0, std::ios::beg);
  if (length > 0) f->data_.reserve(static_cast<std::size_t>(length));
  // The file's bytes stay with the font, since stb_truetype reads outlines from them whenever a
  // glyph is baked.
  f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, f->data_.data(), stbtt_GetFontOffsetForIndex(f->data_.data(), 0))) return nullptr;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Scaled to a height of one pixel, ascent and descent add up to 1: font units 1900 and -500 give
  // about 0.79 and 0.21, ready to multiply by a text size.
  const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
  f->ascent_ = static_cast<float>(ascent) * scale;
  f->descent_ = static_cast<float>(-descent) * scale;
  return f;
}

std::shared_ptr<Font> Font::standard() {
  // A failed load is kept as well, so the error is logged once and later calls return null.
  static std::shared_ptr<Font> font = [] {
    auto f = load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!f) log::error("the font DejaVuSans.ttf is missing (package fonts-dejavu-core): texts are not drawn");
    return f;
  }();
  return font;
}

Font::~Font() {
  releaseOutgrownTextures();
  // Textures from an earlier context are skipped: their names could now belong to other textures.
  for (auto& [size, a] : atlases_)
    if (a->texture && a->context == glContextGeneration()) glDeleteTextures(1, &a->texture);
}

void Font::releaseOutgrownTextures() {
  for (const OutgrownTexture& t : outgrown_)
    if (t.context == glContextGeneration()) glDeleteTextures(1, &t.texture);
  outgrown_.clear();
}

int Font::atlasSide(float pixelSize) const {
  // Uses find because operator[] would insert an empty slot, which has no side to read.
  const auto it = atlases_.find(bakeSizeFor(pixelSize));
  return it == atlases_.end() ? 0 : it->second->side;
}

std::vector<char32_t> Font::decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes, -1 marking a byte that
    // cannot lead. For C3 A9, extra is 1, the mask 0x1F leaves 3, and 3 * 64 + 0x29 is U+00E9.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only the lead byte is skipped, so a valid character right behind it is
    // still decoded.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

int Font::bakeSizeFor(float pixelSize) {
  // Allows slight enlargement rather than moving up a size: 25 px needs 23.75 and uses 24, while
  // 26 px needs 24.7 and uses 32. Text too large for every entry is scaled up from the last.
  for (int s : kBakeSizes)
    if (static_cast<float>(s) >= pixelSize * 0.95f) return s;
  return kBakeSizes[std::size(kBakeSizes) - 1];
}

Font::Atlas& Font::atlas(int bakeSize) {
  auto& slot = atlases_[bakeSize];
  if (slot) return *slot;
  slot = std::make_unique<Atlas>();
  Atlas& a = *slot;
  a.size = bakeSize;
  // The largest atlas has room for every character of the ranges; the first, a sixteenth of that,
  // for a few words (large sizes show short titles and numbers).
  a.largestSide = bakeSize <= 24 ? 512 : bakeSize <= 48 ? 1024 : 2048;
  resetAtlas(a, a.largestSide / 4);
  return a;
}

void Font::resetAtlas(Atlas& a, int side) {
  if (a.side) stbtt_PackEnd(&a.pack);
  a.side = side;
  a.pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
  a.pack = {};
  // The one-pixel padding keeps linear filtering from picking up a neighbouring glyph's edge.
  stbtt_PackBegin(&a.pack, a.pixels.data(), side, side, 0, 1, nullptr);
  stbtt_PackSetOversampling(&a.pack, 1, 1);
  a.chars.clear();
  a.baked.clear();
  for (const Range& r : kRanges) {
    a.chars.emplace_back(static_cast<std::size_t>(r.count));
    a.baked.emplace_back(static_cast<std::size_t>(r.count), false);
  }
  a.dirtyTop = INT_MAX;
  a.dirtyBottom = 0;
}

bool Font::grow(Atlas& a) {
  if (a.side >= a.largestSide) return false;
  // Copied because resetAtlas clears the flags that say which glyphs to draw again.
  const std::vector<std::vector<bool>> baked = a.baked;
  // Quads laid out earlier this frame point into the old texture: it lives until the frame is over.
  if (a.texture) outgrown_.push_back({a.texture, a.context});
  a.texture = 0;
  resetAtlas(a, a.side * 2);
  for (std::size_t r = 0; r < baked.size(); ++r)
    for (std::size_t i = 0; i < baked[r].size(); ++i)
      if (baked[r][i]) bakeGlyph(a, r, i);
  return true;
}

void Font::bakeGlyph(Atlas& a, std::size_t range, std::size_t index) {
  if (a.baked[range][index]) return;
  const int cp = static_cast<int>(kRanges[range].first) + static_cast<int>(index);
  stbtt_packedchar pc{};
  while (!stbtt_PackFontRange(&a.pack, data_.data(), 0, static_cast<float>(a.size), cp, 1, &pc)) {
    // No room left: a larger atlas, with every glyph drawn so far drawn again (this one too if it
    // was already asked for meanwhile).
    if (!grow(a)) {
      // Its entry in chars stays zeroed, so the quad is empty and the advance 0.
      a.baked[range][index] = true;  // drawn as nothing rather than tried again for every text
      return;
    }
    if (a.baked[range][index]) return;
  }
  a.chars[range][index] = pc;
  a.baked[range][index] = true;
  // Rows from dirtyTop up to, but not including, dirtyBottom await upload.
  a.dirtyTop = std::min(a.dirtyTop, static_cast<int>(pc.y0));
  a.dirtyBottom = std::max(a.dirtyBottom, static_cast<int>(pc.y1));
}

bool Font::draws(char32_t cp) const {
  const bool ranged = std::any_of(std::begin(kRanges), std::end(kRanges), [cp](const Range& r) {
    return cp >= r.first && cp < r.first + static_cast<char32_t>(r.count);
  });
  if (!ranged) return false;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) return false;
  return cp == ' ' || stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0;
}

GlyphQuad Font::glyph(char32_t cp, float pixelSize) {
  const int bake = bakeSizeFor(pixelSize);
  Atlas& a = atlas(bake);
  const float scale = pixelSize / static_cast<float>(bake);
  // The second pass looks up '?', which lies in the first range, when no range holds the
  // character.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t r = 0; r < std::size(kRanges); ++r) {
      const Range& range = kRanges[r];
      if (cp < range.first || cp >= range.first + static_cast<char32_t>(range.count)) continue;
      bakeGlyph(a, r, cp - range.first);
      const stbtt_packedchar& pc = a.chars[r][cp - range.first];
      // Read after bakeGlyph, which may have doubled the side and moved the glyph.
      const float inv = 1.0f / static_cast<float>(a.side);
      // stb's y runs down from the baseline; ours runs up.
      return {pc.xoff * scale, -pc.yoff2 * scale, pc.xoff2 * scale, -pc.yoff * scale,
              pc.x0 * inv, pc.y1 * inv, pc.x1 * inv, pc.y0 * inv, pc.xadvance * scale};
    }
    cp = '?';
  }
  return {};
}

float Font::lineWidth(const std::vector<char32_t>& line, float pixelSize) {
  float w = 0;
  // Measuring also bakes the glyphs, so it can grow the atlas.
  for (char32_t c : line) w += glyph(c, pixelSize).advance;
  return w;
}

unsigned Font::texture(float pixelSize) {
  Atlas& a = atlas(bakeSizeFor(pixelSize));
  // The pixels in memory outlive the context, so the texture can be rebuilt whole from them.
  if (a.context != glContextGeneration()) a.texture = 0;
  if (!a.texture) {
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_R8, a.side, a.side, 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    a.context = glContextGeneration();
    // This alone empties the span, as an upload needs dirtyTop below dirtyBottom.
    a.dirtyTop = INT_MAX;
  } else if (a.dirtyTop < a.dirtyBottom) {
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    driverCall(glTexSubImage2D, GL_TEXTURE_2D, 0, 0, a.dirtyTop, a.side, a.dirtyBottom - a.dirtyTop, GL_RED, GL_UNSIGNED_BYTE,
                    a.pixels.data() + static_cast<std::size_t>(a.dirtyTop) * static_cast<std::size_t>(a.side));
    a.dirtyTop = INT_MAX;
    a.dirtyBottom = 0;
  }
  return a.texture;
}

}  // namespace dw
