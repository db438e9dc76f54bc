#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"
#include "engine/render/painter2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/render/gl_fixture.h"

namespace dw::test {
namespace {

class PainterTest : public RenderFixture {
 protected:
  Bitmap paint(const std::function<void(Painter2D&)>& fn) {
    renderer.addOverlay([fn](Painter2D& p, Scene&, int, int) { fn(p); });
    return draw();
  }
  static int countLit(const Bitmap& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pixelAt(b, x, y).r > 0.5f ? 1 : 0;
    return n;
  }
};

TEST_F(PainterTest, FillHalfCoversHalfTheRectangle) {
  struct Case {
    PaintFill fill;
    Vec2 filledSpot, emptySpot;
  };
  const Case cases[] = {
      {PaintFill::Horizontal, {20, 80}, {70, 80}},
      {PaintFill::Vertical, {45, 40}, {45, 120}},
      {PaintFill::Radial, {70, 80}, {20, 80}},  // clockwise from 12 o'clock: the right half
  };
  for (const Case& c : cases) {
    RenderSystem fresh;
    fresh.settings.skyGradient = false;
    fresh.addOverlay([&](Painter2D& p, Scene&, int, int) {
      p.shape({{5, 20}, {85, 140}}, PaintShape::Rectangle, {1, 0, 0, 1}, 0, 0, c.fill, 0.5f);
    });
    target.bind();
    fresh.render(runtime.scene(), kWidth, kHeight, target.framebuffer());
    const Bitmap b = target.read();
    EXPECT_TRUE(near(pixelAt(b, int(c.filledSpot.x), int(c.filledSpot.y)), {1, 0, 0, 1})) << int(c.fill);
    EXPECT_TRUE(near(pixelAt(b, int(c.emptySpot.x), int(c.emptySpot.y)), {0, 0, 0, 1})) << int(c.fill);
  }
}

// A rounded rectangle is drawn in pieces (a flat inside, coverage worked out only along the rim);
// every pixel must still be what the shape's coverage at the pixel's centre makes it, including
// rectangles off the pixel grid, translucent ones, sharp corners and ones cut by a fill. Corners lie
// on quarters of a pixel, where the rasteriser places them exactly.
TEST_F(PainterTest, RoundedRectanglePixelsFollowTheShapesCoverage) {
  struct Case {
    const char* what;
    PixelRect rect;
    float radius;
    float alpha;
    PaintFill fill;
    float amount;
  };
  const Case cases[] = {
      {"on the pixel grid", {{10, 20}, {80, 140}}, 12, 1, PaintFill::Whole, 1},
      {"off the grid", {{10.25f, 20.75f}, {79.5f, 139.25f}}, 11.5f, 1, PaintFill::Whole, 1},
      {"translucent", {{5.5f, 30.25f}, {84.5f, 90.75f}}, 20, 0.5f, PaintFill::Whole, 1},
      {"sharp corners", {{7.75f, 8.25f}, {60.25f, 150.75f}}, 0, 1, PaintFill::Whole, 1},
      {"cut across", {{10.25f, 20.5f}, {79.75f, 139.5f}}, 15, 1, PaintFill::Horizontal, 0.375f},
      {"cut upwards", {{10.25f, 20.5f}, {79.75f, 139.5f}}, 15, 1, PaintFill::Vertical, 0.8125f},
      {"too small to split", {{40.25f, 70.25f}, {44.75f, 74.75f}}, 1, 1, PaintFill::Whole, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderSystem fresh;
    fresh.settings.skyGradient = false;
    fresh.addOverlay([&](Painter2D& p, Scene&, int, int) {
      p.shape(c.rect, PaintShape::RoundedRectangle, {1, 1, 1, c.alpha}, c.radius, 0, c.fill, c.amount);
    });
    target.bind();
    fresh.render(runtime.scene(), kWidth, kHeight, target.framebuffer());
    const Bitmap b = target.read();
    const Vec2 half = c.rect.size() * 0.5f, centre = c.rect.center();
    const float radius = std::min(c.radius, std::min(half.x, half.y));
    Vec2 cut = c.rect.max;
    if (c.fill == PaintFill::Horizontal) cut.x = c.rect.min.x + c.rect.size().x * c.amount;
    if (c.fill == PaintFill::Vertical) cut.y = c.rect.min.y + c.rect.size().y * c.amount;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Vec2 at(float(x) + 0.5f, float(y) + 0.5f);
        const Vec2 q = glm::abs(at - centre) - (half - Vec2(radius));
        const float d = glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        // Only pixels whose centre lies inside the rectangle (and its fill's cut) are drawn; one
        // whose centre lies on an edge may fall either side.
        const auto onEdge = [](float v, float edge) { return std::fabs(v - edge) < 0.01f; };
        if (onEdge(at.x, c.rect.min.x) || onEdge(at.y, c.rect.min.y) || onEdge(at.x, cut.x) || onEdge(at.y, cut.y)) continue;
        if (at.x < c.rect.min.x || at.y < c.rect.min.y || at.x > cut.x || at.y > cut.y) coverage = 0;
        const float expected = coverage * c.alpha;
        if (std::fabs(pixelAt(b, x, y).r - expected) > 2.5f / 255.0f) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(PainterTest, TextDrawsInsideItsRectangle) {
  TextStyle style;
  style.pixelSize = 20;
  style.color = {1, 1, 1, 1};
  const Bitmap b = paint([&](Painter2D& p) { p.text({{10, 60}, {80, 100}}, "Héllo", style); });
  EXPECT_GT(countLit(b, 10, 60, 80, 100), 40);
  EXPECT_EQ(countLit(b, 0, 0, kWidth, 55), 0);
  EXPECT_EQ(countLit(b, 0, 105, kWidth, kHeight), 0);
}

// Every character the font offers at one size, as UTF-8.
std::string everyCharacter() {
  std::string text;
  auto put = [&](char32_t c) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (char32_t c = 33; c < 127; ++c) put(c);
  for (char32_t c = 0xA1; c < 0x180; ++c) put(c);
  for (char32_t c = 0x2010; c < 0x2028; ++c) put(c);
  return text;
}

TEST(FontAtlas, GrowsWhenTextNeedsMoreRoomAndKeepsEveryGlyph) {
  auto font = Font::load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (!font) GTEST_SKIP() << "DejaVuSans.ttf is not installed";
  const GlyphQuad before = font->glyph('A', 96);
  const int startSide = font->atlasSide(96);
  for (char32_t c : Font::decodeUtf8(everyCharacter())) font->glyph(c, 96);
  EXPECT_GT(font->atlasSide(96), startSide) << "the Latin letters and more do not fit the first atlas";
  for (char32_t c : Font::decodeUtf8(everyCharacter())) {
    const GlyphQuad q = font->glyph(c, 96);
    EXPECT_GT(q.x1, q.x0) << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(q.u0 >= 0 && q.u1 <= 1 && q.u0 < q.u1 && q.v0 >= 0 && q.v0 <= 1 && q.v1 >= 0 && q.v1 <= 1);
  }
  const GlyphQuad after = font->glyph('A', 96);
  EXPECT_EQ(after.advance, before.advance);
  EXPECT_NE(after.u1 - after.u0, before.u1 - before.u0) << "the glyph was drawn again into the larger atlas";
}

// Text laid out before the atlas grew in the same frame still draws from the texture it was laid on.
TEST_F(PainterTest, TextBeforeTheAtlasGrewInTheSameFrameStillDraws) {
  TextStyle big;
  big.pixelSize = 90;
  big.color = {1, 1, 1, 1};
  TextStyle hidden = big;
  hidden.color = {0, 0, 0, 0};
  const Bitmap b = paint([&](Painter2D& p) {
    p.text({{0, 40}, {90, 140}}, "H", big);
    p.text({{0, 0}, {90, 30}}, everyCharacter(), hidden);
  });
  EXPECT_GT(countLit(b, 0, 40, kWidth, 140), 200);
}

TEST_F(PainterTest, BestFitShrinksUntilNoWordBreaksAndTheLinesFit) {
  Painter2D painter;
  struct Case {
    const char* what;
    const char* text;
    Vec2 box;
    float size, min;
    bool shrinks;
  };
  const Case cases[] = {
      {"fits already", "TAP", {200, 60}, 40, 10, false},
      {"a word wider than its box", "TAP", {50, 60}, 40, 10, true},
      {"too many lines for the height", "one two three four five six", {200, 40}, 30, 6, true},
      {"a lone last word is no reason", "make your dog reach it.", {400, 200}, 30, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStyle style;
    style.pixelSize = c.size;
    style.minPixelSize = c.min;
    const float got = painter.fitSize(c.text, style, c.box);
    if (!c.shrinks) {
      EXPECT_EQ(got, c.size);
      continue;
    }
    EXPECT_LT(got, c.size);
    EXPECT_GE(got, c.min);
    // Every word keeps to one line, and the lines fit the box's height.
    const auto lines = painter.layoutLines(c.text, got, c.box.x);
    EXPECT_LT(got * 1.15f * float(lines.size() - 1), c.box.y);
    std::size_t words = 1;
    for (const char* p = c.text; *p; ++p) words += *p == ' ';
    std::size_t spacesKept = 0;
    for (const auto& l : lines) {
      for (char32_t ch : l) spacesKept += ch == ' ';
    }
    EXPECT_EQ(words - 1 - spacesKept, lines.size() - 1) << "each break is at a space";
  }
  // A text that would wrap onto more lines than its own is brought back onto them ("zone." alone on
  // a third line), when a size above the smallest allows it.
  TextStyle two;
  two.pixelSize = 30;
  two.minPixelSize = 10;
  const char* hint = "Your police dog is ready.\nTap when the needle is in the green zone.";
  float widthAtFull = 700;  // narrowed until the second line wraps at full size
  while (widthAtFull > 100 && painter.layoutLines(hint, 30, widthAtFull).size() < 3) widthAtFull -= 10;
  ASSERT_EQ(painter.layoutLines(hint, 30, widthAtFull).size(), 3u);
  const float fit = painter.fitSize(hint, two, {widthAtFull, 200});
  EXPECT_LT(fit, 30.0f);
  EXPECT_EQ(painter.layoutLines(hint, fit, widthAtFull).size(), 2u);
  // Never below the smallest size allowed, even when nothing fits.
  TextStyle tiny;
  tiny.pixelSize = 40;
  tiny.minPixelSize = 30;
  EXPECT_EQ(painter.fitSize("WWWWWWWW", tiny, {20, 20}), 30.0f);
}

TEST_F(PainterTest, LongTextWrapsAtSpaces) {
  Painter2D painter;
  const auto lines = painter.layoutLines("one two three four", 20, 60);
  EXPECT_GT(lines.size(), 1u);
  EXPECT_EQ(painter.layoutLines("a\nb", 20, 0).size(), 2u);
}

TEST_F(PainterTest, ButtonDrawnRectangleEqualsItsHitRectangle) {
  const Vec2 sizes[] = {{90, 160}, {60, 160}, {120, 120}};
  for (const Vec2 size : sizes) {
    screen::setSize(int(size.x), int(size.y));
    Runtime rt;
    GameObject* root = rt.scene().createObject("Canvas");
    root->addComponent<Canvas>();
    root->addComponent<CanvasScaler>();
    GameObject* buttonObject = rt.scene().createObject("Button", root);
    auto* rect = buttonObject->addComponent<RectTransform>();
    rect->sizeDelta = {300, 120};
    auto* image = buttonObject->addComponent<Image>();
    image->color = {1, 0, 0, 1};
    buttonObject->addComponent<Button>();
    RenderTarget t;
    ASSERT_TRUE(t.resize(int(size.x), int(size.y)));
    RenderSystem rs;
    t.bind();
    rs.render(rt.scene(), int(size.x), int(size.y), t.framebuffer());
    const Bitmap b = t.read();
    const UiRect hit = image->screenRect();
    // Every pixel centre inside the hit rectangle is drawn; every one outside is not.
    int mismatches = 0;
    for (int y = 0; y < int(size.y); ++y) {
      for (int x = 0; x < int(size.x); ++x) {
        const Vec2 centre(float(x) + 0.5f, float(y) + 0.5f);
        const bool inside = image->contains(centre);
        const bool onEdge = std::abs(centre.x - hit.min.x) < 1 || std::abs(centre.x - hit.max.x) < 1 ||
                            std::abs(centre.y - hit.min.y) < 1 || std::abs(centre.y - hit.max.y) < 1;
        if (!onEdge && inside != (pixelAt(b, x, y).r > 0.5f)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << size.x << "x" << size.y;
  }
}


TEST_F(PainterTest, ATurnedElementIsDrawnTurnedAboutItsPivot) {
  // A thin needle turned an eighth of a turn about its lower end lies along the diagonal; its
  // bounding box around it stays empty.
  const Vec2 size(120, 160);
  screen::setSize(int(size.x), int(size.y));
  Runtime rt;
  GameObject* root = rt.scene().createObject("Canvas");
  root->addComponent<Canvas>();
  auto* scaler = root->addComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaleMode::ConstantPixelSize;
  GameObject* needle = rt.scene().createObject("Needle", root);
  auto* rect = needle->addComponent<RectTransform>();
  rect->sizeDelta = {8, 50};
  rect->pivot = {0.5f, 0.0f};
  needle->addComponent<Image>()->color = {1, 0, 0, 1};
  needle->transform().setLocalEulerAngles({0, 0, -45});  // clockwise: the tip points up and right
  RenderTarget t;
  ASSERT_TRUE(t.resize(int(size.x), int(size.y)));
  RenderSystem rs;
  rs.settings.skyGradient = false;
  t.bind();
  rs.render(rt.scene(), int(size.x), int(size.y), t.framebuffer());
  const Bitmap b = t.read();
  const Vec2 pivot = rect->screenPosition();
  const int px = int(pivot.x), py = int(pivot.y);
  EXPECT_GT(pixelAt(b, px + 20, py + 20).r, 0.5f);  // along the turned needle
  EXPECT_LT(pixelAt(b, px + 30, py + 4).r, 0.5f);   // inside its bounding box, off the needle
  EXPECT_LT(pixelAt(b, px + 4, py + 30).r, 0.5f);
  EXPECT_LT(pixelAt(b, px, py + 45).r, 0.5f);       // where the upright needle would be
}

}  // namespace
}  // namespace dw::test
