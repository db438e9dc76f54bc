/*
 * Turns 2D shapes, sprites and text into a queue of quads that flush() draws. shape(), sprite()
 * and text() all end in quad(), which appends four vertices and extends the last batch, or starts
 * a new one when texture or program changes, so queue order is draw order. begin() sets the target
 * size and empties the queue; flush() makes the GL objects when the context is new, uploads the
 * vertices and draws batch by batch. Text is measured and drawn through the same layoutLines(), so
 * fitting and drawing break lines alike.
 */
#include "engine/render/painter2d.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/bitmap.h"
#include "engine/render/driver_time.h"
#include "engine/render/font.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/shaders.h"

namespace dw {

namespace {
// Adding 0.5 rounds to the nearest step: 0.5 becomes 128. The clamp keeps the cast within a byte.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(math::clamp01(v) * 255.0f + 0.5f); }
// Floats because they travel in the vertices. The order matters: quad() takes every kind from
// kKindSprite up as textured.
constexpr float kKindRounded = 0, kKindEllipse = 1, kKindRing = 2, kKindSprite = 3, kKindText = 4;
}  // namespace

Painter2D::Painter2D() = default;

Painter2D::~Painter2D() {
  // Names are deleted only in the context generation that made them; in a later one the same
  // numbers may belong to other objects. sprite() makes vao_ before it loads a picture, so testing
  // vao_ covers the sprites too.
  if (context_ == glContextGeneration() && vao_) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &white_);
    for (auto& [path, tex] : sprites_) glDeleteTextures(1, &tex);
  }
}

// Drops the names without any GL delete, as their context is gone. The zero vao_ makes the next
// flush() build everything again, and the zero iboQuads_ makes it refill the index buffer.
void Painter2D::abandonGpu() {
  for (auto& p : programs_) p.abandon();
  vao_ = vbo_ = ibo_ = white_ = 0;
  iboQuads_ = 0;
  sprites_.clear();
}

void Painter2D::begin(int width, int height) {
  // Batches hold bare texture names, so old font textures are released here, before new quads are
  // queued, and not between queueing and drawing.
  if (font_) font_->releaseOutgrownTextures();
  width_ = width;
  height_ = height;
  vertices_.clear();
  batches_.clear();
}

// Cuts the rectangle by the fill, picks the program and appends the quad. shapeHalf and
// shapeCenter describe the uncut shape, so a cut quad keeps the outline of the whole one.
void Painter2D::quad(PixelRect rect, Vec2 uv0, Vec2 uv1, Color color, float kind, float radius, float thickness,
                     unsigned texture, PaintFill fill, float amount, Vec2 shapeHalf, Vec2 shapeCenter, bool solid) {
  amount = math::clamp01(amount);
  float radial = 1.0f;
  if (fill == PaintFill::Horizontal) {
    // Position and texture coordinate are cut by the same share, so the picture is cropped, not
    // squeezed: x from 100 to 300 at 0.25 ends at 150, and u from 0 to 1 ends at 0.25.
    const float x = rect.min.x + rect.size().x * amount;
    uv1.x = uv0.x + (uv1.x - uv0.x) * amount;
    rect.max.x = x;
  } else if (fill == PaintFill::Vertical) {
    const float y = rect.min.y + rect.size().y * amount;
    uv1.y = uv0.y + (uv1.y - uv0.y) * amount;
    rect.max.y = y;
  } else if (fill == PaintFill::Radial) {
    radial = amount;
  }
  // Must come before the batch is chosen, or quads that show nothing would leave empty batches
  // behind and split their neighbours.
  if (rect.size().x <= 0 || rect.size().y <= 0 || color.a <= 0 || (fill == PaintFill::Radial && amount <= 0)) return;
  // A radial cut wins over every kind, sprites included. A radial fill at amount 1 leaves radial
  // at 1 and so takes the cheaper ordinary program.
  const int program = radial < 1.0f          ? kRadial
                      : kind >= kKindSprite    ? kTextured
                      : solid                  ? kSolid
                      : kind == kKindRounded   ? kRounded
                                               : kRound;
  // first and count are in quads; first is read before this quad's four vertices are appended.
  if (batches_.empty() || batches_.back().texture != texture || batches_.back().program != program)
    batches_.push_back({texture, program, vertices_.size() / 4, 0});
  ++batches_.back().count;
  const std::uint8_t r = toByte(color.r), g = toByte(color.g), b = toByte(color.b), a = toByte(color.a);
  // Lower-left, lower-right, upper-left, upper-right: the index pattern in flush() relies on this
  // order.
  const Vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, {rect.min.x, rect.max.y}, rect.max};
  const Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, {uv0.x, uv1.y}, uv1};
  for (int i = 0; i < 4; ++i) {
    const Vec2 local = corners[i] - shapeCenter;
    Vec2 at = corners[i];
    if (rotated_) {
      // Only the screen position turns: the shape's own coordinates stay as they were.
      const Vec2 d = at - rotationPivot_;
      at = rotationPivot_ + Vec2(d.x * rotationCos_ - d.y * rotationSin_, d.x * rotationSin_ + d.y * rotationCos_);
    }
    vertices_.push_back({at.x, at.y, uvs[i].x, uvs[i].y, r, g, b, a, local.x, local.y, kind, radial, shapeHalf.x,
                         shapeHalf.y, radius, thickness});
  }
}

void Painter2D::shape(const PixelRect& rect, PaintShape s, Color color, float cornerRadius, float thickness,
                      PaintFill fill, float amount) {
  const Vec2 half = rect.size() * 0.5f;
  float kind = kKindRounded, radius = 0;
  switch (s) {
    case PaintShape::Rectangle: break;
    // The radius is held to half the shorter side, so opposite corners cannot overlap: 30 on a 100
    // by 20 rectangle becomes 10.
    case PaintShape::RoundedRectangle: radius = std::min(cornerRadius, std::min(half.x, half.y)); break;
    case PaintShape::Circle: kind = kKindEllipse; break;
    case PaintShape::Ring: kind = kKindRing; break;
  }
  // Radial fills stay one quad, because roundedRectangle() cuts its pieces along straight lines
  // only.
  if (kind == kKindRounded && fill != PaintFill::Radial) return roundedRectangle(rect, color, radius, fill, amount);
  quad(rect, {0, 0}, {1, 1}, color, kind, radius, thickness, 0, fill, amount, half, rect.center());
}

void Painter2D::roundedRectangle(const PixelRect& rect, Color color, float radius, PaintFill fill, float amount) {
  // Only the rim works out coverage: the corners and a pixel wide band along each edge. The inside,
  // every pixel of which is wholly covered, is flat colour, so a large panel costs little more than
  // a clear.
  const Vec2 half = rect.size() * 0.5f, center = rect.center();
  constexpr float kEdge = 1.0f;
  // At least one pixel, so a plain rectangle with radius 0 still gets its rim.
  const float corner = std::max(radius, kEdge);
  const float x0 = rect.min.x, x1 = rect.max.x, y0 = rect.min.y, y1 = rect.max.y;
  // Too small to leave a worthwhile inside, for example 21 pixels wide or less at radius 10, so
  // the whole shape goes out as one quad.
  if (x1 - x0 <= 2 * corner + kEdge || y1 - y0 <= 2 * corner + kEdge)
    return quad(rect, {0, 0}, {1, 1}, color, kKindRounded, radius, 0, 0, fill, amount, half, center);
  // A fill cuts the pieces where it cuts the whole.
  amount = math::clamp01(amount);
  PixelRect cut = rect;
  if (fill == PaintFill::Horizontal) cut.max.x = x0 + (x1 - x0) * amount;
  if (fill == PaintFill::Vertical) cut.max.y = y0 + (y1 - y0) * amount;
  // Clips a piece to the filled part and skips it when nothing is left. The quad goes out as
  // Whole, since the cut is already made, but with the full shape's half size and centre, so
  // coverage is measured from the real outline.
  const auto piece = [&](float ax, float ay, float bx, float by, bool solid) {
    const PixelRect p{{std::max(ax, cut.min.x), std::max(ay, cut.min.y)}, {std::min(bx, cut.max.x), std::min(by, cut.max.y)}};
    if (p.max.x > p.min.x && p.max.y > p.min.y)
      quad(p, {0, 0}, {1, 1}, color, kKindRounded, radius, 0, 0, PaintFill::Whole, 1, half, center, solid);
  };
  const float ix0 = x0 + corner, ix1 = x1 - corner, iy0 = y0 + corner, iy1 = y1 - corner;
  // The pieces meet without overlapping; an overlap would blend a translucent colour twice. For
  // 200 by 100 at radius 10 the middle is 198 by 80 and the flat strips above and below it are 180
  // by 9. At radius 0 those strips have no height and are skipped.
  piece(x0 + kEdge, iy0, x1 - kEdge, iy1, true);
  piece(ix0, iy1, ix1, y1 - kEdge, true);
  piece(ix0, y0 + kEdge, ix1, iy0, true);
  piece(x0, iy0, x0 + kEdge, iy1, false);
  piece(x1 - kEdge, iy0, x1, iy1, false);
  piece(ix0, y1 - kEdge, ix1, y1, false);
  piece(ix0, y0, ix1, y0 + kEdge, false);
  piece(x0, y0, ix0, iy0, false);
  piece(ix1, y0, x1, iy0, false);
  piece(x0, iy1, ix0, y1, false);
  piece(ix1, iy1, x1, y1, false);
}

unsigned Painter2D::spriteTexture(const std::string& assetPath) {
  auto it = sprites_.find(assetPath);
  if (it != sprites_.end()) return it->second;
  unsigned tex = 0;
  auto bytes = files().readAssetText(assetPath);
  Bitmap bmp;
  if (bytes) bmp = Bitmap::decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  if (bmp.width > 0) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_RGBA8, bmp.width, bmp.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bmp.pixels.data());
    // The minifying filter set below reads mipmaps; without the smaller levels the texture would
    // be incomplete.
    driverCall(glGenerateMipmap, GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    log::warn("sprite {} could not be read; drawn as a plain rectangle", assetPath);
  }
  // A failure is stored too, as 0, so a bad path is read and reported once and not on every draw.
  sprites_[assetPath] = tex;
  return tex;
}

void Painter2D::sprite(const PixelRect& rect, const std::string& assetPath, Color tint, PaintFill fill, float amount) {
  // This has to come before the texture is loaded: flush() forgets all sprites when the context
  // has changed. Anything already queued is drawn now, which keeps the order.
  if (vao_ == 0 || context_ != glContextGeneration()) flush();  // makes the GL objects
  const unsigned tex = spriteTexture(assetPath);
  if (!tex) return shape(rect, PaintShape::Rectangle, tint, 0, 0, fill, amount);
  // Pictures are stored top row first: v runs down.
  quad(rect, {0, 1}, {1, 0}, tint, kKindSprite, 0, 0, tex, fill, amount, rect.size() * 0.5f, rect.center());
}

// Breaks lines greedily, adding characters until one would pass the width. The result has at least
// one line, even for empty text or without a font, and callers rely on that when they compute
// lines.size() - 1.
std::vector<std::vector<char32_t>> Painter2D::layoutLines(std::string_view utf8, float pixelSize, float width) {
  if (!font_) font_ = Font::standard();
  std::vector<std::vector<char32_t>> lines(1);
  if (!font_) return lines;
  const std::vector<char32_t> cps = Font::decodeUtf8(utf8);
  float lineW = 0;
  std::size_t lastSpace = std::string::npos;
  for (char32_t c : cps) {
    if (c == '\n') {
      lines.emplace_back();
      lineW = 0;
      lastSpace = std::string::npos;
      continue;
    }
    auto& line = lines.back();
    const float adv = font_->glyph(c, pixelSize).advance;
    // A space never starts a new line, so it may hang past the edge. A character wider than the
    // whole width still goes on an empty line, so no blank lines appear.
    if (width > 0 && lineW + adv > width && !line.empty() && c != ' ') {
      // The space at the break is dropped and what follows it moves down: with "ab c" on the line
      // and "d" too wide, lastSpace is 2, "ab" stays and "c" starts the next line, where "d" joins
      // it.
      if (lastSpace != std::string::npos) {
        std::vector<char32_t> rest(line.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line.end());
        line.resize(lastSpace);
        // Growing the list may move its lines, so the reference `line` must not be used after
        // this.
        lines.push_back(std::move(rest));
      } else {
        // No space to break at: the word itself is split before this character.
        lines.emplace_back();
      }
      lastSpace = std::string::npos;
      lineW = font_->lineWidth(lines.back(), pixelSize);
    }
    if (c == ' ') lastSpace = lines.back().size();
    lines.back().push_back(c);
    lineW += adv;
  }
  return lines;
}

// Needs font_ to be set and at least one line; text() sees to both.
void Painter2D::glyphs(const PixelRect& rect, const std::vector<std::vector<char32_t>>& lines, const TextStyle& style,
                       Vec2 offset, Color color) {
  const float size = style.pixelSize;
  const float lineHeight = size * 1.15f;
  // Line spacing counts between baselines only, plus one ascent and one descent: three lines at
  // size 20 take 2 * 23 pixels and those two.
  const float blockH = lineHeight * static_cast<float>(lines.size() - 1) + font_->ascent(size) + font_->descent(size);
  float top = rect.max.y;
  if (style.vertical == TextAlign::Center) top = rect.center().y + blockH * 0.5f;
  if (style.vertical == TextAlign::End) top = rect.min.y + blockH;
  const unsigned tex = font_->texture(size);
  // y grows upwards, so the first baseline lies below the top by the ascent and later lines
  // subtract.
  float baseline = top - font_->ascent(size);
  for (const auto& line : lines) {
    const float w = font_->lineWidth(line, size);
    float x = rect.min.x;
    if (style.horizontal == TextAlign::Center) x = rect.center().x - w * 0.5f;
    if (style.horizontal == TextAlign::End) x = rect.max.x - w;
    for (char32_t c : line) {
      const GlyphQuad q = font_->glyph(c, size);
      // Spaces and glyphs without width get no quad but still advance x.
      if (c != ' ' && q.x1 > q.x0) {
        const PixelRect r{{x + q.x0 + offset.x, baseline + q.y0 + offset.y}, {x + q.x1 + offset.x, baseline + q.y1 + offset.y}};
        quad(r, {q.u0, q.v0}, {q.u1, q.v1}, color, kKindText, 0, 0, tex, PaintFill::Whole, 1, r.size() * 0.5f, r.center());
      }
      x += q.advance;
    }
    baseline -= lineHeight;
  }
}

float Painter2D::fitSize(std::string_view utf8, const TextStyle& style, Vec2 box) {
  const Vec2 size = box;
  if (!font_) font_ = Font::standard();
  // A minimum above the wanted size counts as the wanted size, so the search never enlarges the
  // text.
  const float smallest = std::min(style.minPixelSize, style.pixelSize);
  if (!font_ || smallest <= 0.0f) return style.pixelSize;
  const std::vector<char32_t> cps = Font::decodeUtf8(utf8);
  // Words: runs between spaces and line breaks; each must fit the width whole.
  std::vector<std::vector<char32_t>> words(1);
  for (char32_t c : cps) {
    if (c == ' ' || c == '\n') words.emplace_back();
    else words.back().push_back(c);
  }
  const auto fitsAt = [&](float size, std::size_t* lineCount) {
    const auto lines = layoutLines(utf8, size, style.wrap ? box.x : 0);
    const float blockH = size * 1.15f * static_cast<float>(lines.size() - 1) + font_->ascent(size) + font_->descent(size);
    float widest = 0;
    for (const auto& l : lines) widest = std::max(widest, font_->lineWidth(l, size));
    *lineCount = lines.size();
    return blockH <= box.y && widest <= box.x;
  };
  // First choice: the largest size at which the text keeps to its own lines (no lone last word).
  const std::size_t ownLines = static_cast<std::size_t>(std::count(cps.begin(), cps.end(), U'\n')) + 1;
  // Each step takes 4% off, 20 then 19.2 then 18.4, and is held at smallest, so that size is tried
  // as well before the loop ends.
  for (float px = style.pixelSize;; px = std::max(smallest, px * 0.96f)) {
    std::size_t n = 0;
    if (fitsAt(px, &n) && n == ownLines) return px;
    if (px <= smallest) break;
  }
  // Second choice: start again from the full size and accept extra lines from wrapping, as long as
  // each word fits the width whole.
  float px = style.pixelSize;
  for (;; px = std::max(smallest, px * 0.96f)) {
    bool fits = true;
    for (const auto& w : words) {
      // layoutLines() would split a word that is too wide and the lines would then seem to fit, so
      // words are measured apart.
      if (style.wrap && font_->lineWidth(w, px) > size.x) fits = false;
    }
    if (fits) {
      const auto lines = layoutLines(utf8, px, style.wrap ? size.x : 0);
      const float blockH = px * 1.15f * static_cast<float>(lines.size() - 1) + font_->ascent(px) + font_->descent(px);
      float widest = 0;
      for (const auto& l : lines) widest = std::max(widest, font_->lineWidth(l, px));
      fits = blockH <= size.y && widest <= size.x;
    }
    // The smallest size is returned even when it does not fit, which also ends the loop.
    if (fits || px <= smallest) return px;
  }
}

bool Painter2D::fits(std::string_view utf8, const TextStyle& style, Vec2 box, float* size) {
  const float px = style.minPixelSize > 0.0f ? fitSize(utf8, style, box) : style.pixelSize;
  // Written before the font check, so the caller gets a size even when no font could be loaded.
  if (size) *size = px;
  if (!font_) font_ = Font::standard();
  if (!font_) return true;
  const auto lines = layoutLines(utf8, px, style.wrap ? box.x : 0);
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, font_->lineWidth(l, px));
  const float blockH = px * 1.15f * static_cast<float>(lines.size() - 1) + font_->ascent(px) + font_->descent(px);
  bool wholeWords = true;
  std::vector<char32_t> word;
  // Words are checked without regard to wrap. The last one has no separator after it and is
  // checked after the loop.
  for (char32_t c : Font::decodeUtf8(utf8)) {
    if (c == ' ' || c == '\n') {
      wholeWords = wholeWords && font_->lineWidth(word, px) <= box.x;
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  wholeWords = wholeWords && font_->lineWidth(word, px) <= box.x;
  return widest <= box.x && blockH <= box.y && wholeWords;
}

void Painter2D::text(const PixelRect& rect, std::string_view utf8, const TextStyle& givenStyle) {
  if (utf8.empty() || givenStyle.pixelSize <= 0) return;
  TextStyle style = givenStyle;
  if (style.minPixelSize > 0.0f) style.pixelSize = fitSize(utf8, style, rect.size());
  auto lines = layoutLines(utf8, style.pixelSize, style.wrap ? rect.size().x : 0);
  // layoutLines() loads the font on first use, so the test only makes sense after it.
  if (!font_) return;
  // Back to front: shadow, outline, then the text itself over both.
  if (style.shadowOffset != Vec2(0)) glyphs(rect, lines, style, style.shadowOffset, style.shadowColor);
  if (style.outlineWidth > 0) {
    const float o = style.outlineWidth;
    // The outline is the text drawn eight more times around its place. The diagonals use 0.7 so
    // they lie about as far out as the straight ones: width 2 gives (1.4, 1.4), a distance of
    // 1.98.
    const Vec2 dirs[8] = {{o, 0}, {-o, 0}, {0, o}, {0, -o}, {o * 0.7f, o * 0.7f}, {-o * 0.7f, o * 0.7f}, {o * 0.7f, -o * 0.7f}, {-o * 0.7f, -o * 0.7f}};
    for (const Vec2& d : dirs) glyphs(rect, lines, style, d, style.outlineColor);
  }
  glyphs(rect, lines, style, Vec2(0), style.color);
}

void Painter2D::flush() {
  if (context_ != glContextGeneration()) {
    abandonGpu();
    context_ = glContextGeneration();
  }
  if (!vao_) {
    // Each program compiles when a batch first draws with it.
    const char* const defines[kPrograms] = {"SOLID", "ROUNDED", "ROUND", "TEXTURED", "RADIAL"};
    for (int i = 0; i < kPrograms; ++i)
      programs_[i].define("painter", shaders::kPainterVertex, shaders::withDefines(shaders::kPainterFragment, {defines[i]}));
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // One white pixel, bound for batches without a texture of their own.
    glGenTextures(1, &white_);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_);
    driverCall(glTexImage2D, GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Bound while the vertex array is bound, so the array remembers the index buffer and flush()
    // need not bind it for drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    // Attributes 3 and 4 each read four floats in a row, localX to radial and halfW to thickness,
    // so the order of those fields in Vertex must match the shader.
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, localX)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, halfW)));
  }
  lastQuads_ = static_cast<int>(vertices_.size() / 4);
  // Returns only after the GL objects exist, because sprite() calls flush() with an empty queue
  // just to make them.
  if (vertices_.empty()) return;
  glBindVertexArray(vao_);
  const std::size_t quads = vertices_.size() / 4;
  // The indices are the same for any content, so the buffer is rebuilt only when more quads are
  // queued than it covers, and for no fewer than 1024.
  if (quads > iboQuads_) {
    iboQuads_ = std::max<std::size_t>(quads, 1024);
    std::vector<std::uint32_t> idx;
    idx.reserve(iboQuads_ * 6);
    for (std::uint32_t q = 0; q < iboQuads_; ++q) {
      // Two triangles sharing the diagonal from lower-left to upper-right: quad 2 gives 8, 9, 11
      // and 8, 11, 10.
      const std::uint32_t b = q * 4;
      idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    driverCall(glBufferData, GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  driverCall(glBufferData, GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  bool prepared[kPrograms] = {};
  int current = -1;
  unsigned boundTexture = 0;  // none yet: a texture's name is never 0
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha is added with factor one, not multiplied by itself: half-transparent colour over an
  // empty target leaves alpha 0.5, not 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& b : batches_) {
    ShaderProgram& program = programs_[b.program];
    if (b.program != current) program.use();
    current = b.program;
    // Asked after use(), since the program is compiled on first use.
    if (!program.valid()) continue;  // reported when it failed to build
    // Uniforms stay with their program, so once per flush is enough; the screen size may differ in
    // the next.
    if (!prepared[b.program]) {
      program.set("uScreen", Vec2(static_cast<float>(width_), static_cast<float>(height_)));
      program.set("uTexture", 0);
      prepared[b.program] = true;
    }
    const unsigned texture = b.texture ? b.texture : white_;
    if (texture != boundTexture) glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture = texture;
    // The offset is in bytes: a batch starting at quad 10 starts at index 60, byte 240.
    driverCall(glDrawElements, GL_TRIANGLES, static_cast<GLsizei>(b.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.first * 6 * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  // Emptied so that a second flush in the same frame does not draw these quads again.
  vertices_.clear();
  batches_.clear();
}

}  // namespace dw
