#pragma once
// Font: glyph atlases of one TrueType font (stb_truetype), one per pixel size, glyphs drawn on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace dw {

/// A glyph's quad in pixels (relative to the pen on the baseline, y up) and atlas coordinates.
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  float advance;
};

class Font {
 public:
  /// Loads a font file; nullptr when it cannot be read.
  static std::shared_ptr<Font> load(const std::string& path);
  /// The game's font (DejaVu Sans), loaded once; nullptr if the file is missing.
  static std::shared_ptr<Font> standard();
  ~Font();

  /// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
  static std::vector<char32_t> decodeUtf8(std::string_view text);
  /// The atlas size (in pixels) used for text of `pixelSize`.
  static int bakeSizeFor(float pixelSize);

  /// True when `codepoint` is drawn as itself: in the character ranges the atlases hold and in the
  /// font file (any other character is drawn as '?').
  bool draws(char32_t codepoint) const;
  /// Quad of `codepoint` at `pixelSize`; unknown characters give '?'.
  GlyphQuad glyph(char32_t codepoint, float pixelSize);
  /// Width in pixels of one line.
  float lineWidth(const std::vector<char32_t>& line, float pixelSize);
  /// Distance from the baseline to the top of capitals and to the bottom of descenders, at `pixelSize`.
  float ascent(float pixelSize) const { return ascent_ * pixelSize; }
  float descent(float pixelSize) const { return descent_ * pixelSize; }
  /// The GL texture of the atlas for `pixelSize` (made on first use; needs a current context).
  unsigned texture(float pixelSize);
  /// Deletes the textures of atlases that have grown since the last call. Call between frames: text
  /// drawn earlier in a frame still uses the texture it was laid out on.
  void releaseOutgrownTextures();
  /// Side in pixels of the atlas for `pixelSize` as it is now (0 before its first glyph).
  int atlasSide(float pixelSize) const;

 private:
  struct Atlas;
  Atlas& atlas(int bakeSize);
  /// Draws glyph `index` of range `range` into the atlas unless it is there already.
  void bakeGlyph(Atlas& a, std::size_t range, std::size_t index);
  /// Starts `a` afresh at `side` pixels square (its glyphs forgotten).
  void resetAtlas(Atlas& a, int side);
  /// Doubles the atlas and draws its glyphs again; false at the largest size.
  bool grow(Atlas& a);
  std::vector<std::uint8_t> data_;
  std::map<int, std::unique_ptr<Atlas>> atlases_;
  struct OutgrownTexture {
    unsigned texture;
    std::uint64_t context;
  };
  std::vector<OutgrownTexture> outgrown_;
  float ascent_ = 0.8f, descent_ = 0.2f;
};

}  // namespace dw
