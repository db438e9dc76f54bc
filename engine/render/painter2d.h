#pragma once
// Painter2D: batched 2D drawing in screen pixels (origin lower-left) for the UI — rectangles with
// rounded corners, circles, rings, sprites and text, each optionally cut by a fill amount.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"

namespace dw {

class Font;
struct Bitmap;

/// A screen rectangle from `min` (lower-left) to `max` (upper-right), in pixels.
struct PixelRect {
  Vec2 min{0}, max{0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
};

/// The shapes the painter knows.
enum class PaintShape { Rectangle, RoundedRectangle, Circle, Ring };
/// How a fill amount cuts a shape.
enum class PaintFill { Whole, Horizontal, Vertical, Radial };
/// Horizontal and vertical placement of text in its rectangle.
enum class TextAlign { Start, Center, End };

/// How a text is drawn.
struct TextStyle {
  float pixelSize = 28.0f;
  Color color{0.2f, 0.2f, 0.2f, 1.0f};
  TextAlign horizontal = TextAlign::Center;
  TextAlign vertical = TextAlign::Center;
  /// Break lines at spaces to fit the rectangle's width.
  bool wrap = true;
  /// Above 0: the size may shrink down to this many pixels so the text fits its rectangle (see fitSize).
  float minPixelSize = 0.0f;
  /// Outline around the glyphs (width 0: none).
  float outlineWidth = 0.0f;
  Color outlineColor{0, 0, 0, 1};
  /// Drop shadow offset in pixels (zero: none).
  Vec2 shadowOffset{0};
  Color shadowColor{0, 0, 0, 0.5f};
};

class Painter2D {
 public:
  Painter2D();
  ~Painter2D();

  /// Starts a batch for a target of this size.
  void begin(int width, int height);
  /// A solid shape; `cornerRadius` for rounded rectangles, `thickness` for rings (pixels).
  void shape(const PixelRect& rect, PaintShape shape, Color color, float cornerRadius = 0, float thickness = 0,
             PaintFill fill = PaintFill::Whole, float amount = 1);
  /// A textured quad (an image from the assets, drawn with `tint`).
  void sprite(const PixelRect& rect, const std::string& assetPath, Color tint, PaintFill fill = PaintFill::Whole,
              float amount = 1);
  /// Text laid out in `rect`.
  void text(const PixelRect& rect, std::string_view utf8, const TextStyle& style);
  /// Turns everything drawn after this by `radians` (counter-clockwise) about `pivot` (pixels); 0 stops.
  void setRotation(Vec2 pivot, float radians) {
    rotationPivot_ = pivot;
    rotationCos_ = std::cos(radians);
    rotationSin_ = std::sin(radians);
    rotated_ = radians != 0.0f;
  }
  /// Draws what was queued.
  void flush();

  /// The largest size from `style.pixelSize` down to `style.minPixelSize` (in steps of about 4%) at
  /// which `utf8` fits `box` on its own lines (as many as its line breaks make); failing that, the
  /// largest at which it fits with every word whole on a line; the smallest when none fits.
  float fitSize(std::string_view utf8, const TextStyle& style, Vec2 box);
  /// True when `utf8`, at the size text() would draw it (fitSize for a text that may shrink), lies
  /// inside `box`: every line as wide as it at most, no word broken, the block no taller. `size` gets
  /// that size.
  bool fits(std::string_view utf8, const TextStyle& style, Vec2 box, float* size = nullptr);
  /// The lines `utf8` breaks into inside `width` pixels (no wrapping when width <= 0).
  std::vector<std::vector<char32_t>> layoutLines(std::string_view utf8, float pixelSize, float width);
  /// Number of quads drawn by the last flush (for tests and benchmarks).
  int lastQuadCount() const { return lastQuads_; }
  /// Forgets GL objects of a context that is gone.
  void abandonGpu();

 private:
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
    float localX, localY, kind, radial;
    float halfW, halfH, radius, thickness;
  };
  void quad(PixelRect rect, Vec2 uv0, Vec2 uv1, Color color, float kind, float radius, float thickness,
            unsigned texture, PaintFill fill, float amount, Vec2 shapeHalf, Vec2 shapeCenter, bool solid = false);
  void roundedRectangle(const PixelRect& rect, Color color, float radius, PaintFill fill, float amount);
  void glyphs(const PixelRect& rect, const std::vector<std::vector<char32_t>>& lines, const TextStyle& style,
              Vec2 offset, Color color);
  unsigned spriteTexture(const std::string& assetPath);

  /// The painter's programs, cheapest first: flat colour, rounded rectangles, ellipses and rings,
  /// textured quads, anything cut radially.
  enum Program { kSolid = 0, kRounded = 1, kRound = 2, kTextured = 3, kRadial = 4, kPrograms = 5 };
  struct Batch {
    unsigned texture;
    int program;
    std::size_t first, count;
  };
  ShaderProgram programs_[kPrograms];
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  std::uint64_t context_ = 0;
  std::size_t iboQuads_ = 0;
  std::vector<Vertex> vertices_;
  Vec2 rotationPivot_{0};
  float rotationCos_ = 1.0f, rotationSin_ = 0.0f;
  bool rotated_ = false;
  std::vector<Batch> batches_;
  std::map<std::string, unsigned> sprites_;
  std::shared_ptr<Font> font_;
  int width_ = 0, height_ = 0, lastQuads_ = 0;
};

}  // namespace dw
