#include <gtest/gtest.h>

#include "engine/ui/ui_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace dw::uitest {
namespace {

using CanvasTest = UiFixture;

TEST_F(CanvasTest, ScalerFactorAndCanvasSizeFollowTheScreen) {
  struct Case {
    int width, height;
    float match;
    float factor;
  };
  const Case cases[] = {
      {1080, 1920, 0.0f, 1.44f},          {1080, 1920, 1.0f, 1920.0f / 1334.0f},
      {750, 1334, 0.0f, 1.0f},            {750, 1334, 0.5f, 1.0f},
      {750, 1334, 1.0f, 1.0f},            {1920, 1080, 0.0f, 2.56f},
      {1920, 1080, 1.0f, 1080.0f / 1334}, {1920, 1080, 0.5f, std::sqrt(2.56f * 1080.0f / 1334.0f)},
      {450, 800, 0.0f, 0.6f},             {450, 800, 1.0f, 800.0f / 1334.0f},
      {450, 800, -3.0f, 0.6f},            // match is clamped to 0..1
  };
  Canvas* canvas = makeCanvas("Canvas");
  CanvasScaler* scaler = canvas->getComponent<CanvasScaler>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
    screen::setSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4f);
    EXPECT_NEAR(canvas->size().x, c.width / c.factor, 1e-2f);
    EXPECT_NEAR(canvas->size().y, c.height / c.factor, 1e-2f);
    // The canvas's own rectangle covers the whole screen.
    const UiRect r = *ui::screenRectOf(canvas->gameObject());
    EXPECT_NEAR(r.min.x, 0.0f, 1e-2f);
    EXPECT_NEAR(r.min.y, 0.0f, 1e-2f);
    EXPECT_NEAR(r.max.x, float(c.width), 1e-2f);
    EXPECT_NEAR(r.max.y, float(c.height), 1e-2f);
  }
}

TEST_F(CanvasTest, ConstantPixelSizeAndNoScaler) {
  Canvas* canvas = makeCanvas("Canvas");
  CanvasScaler* scaler = canvas->getComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaleMode::ConstantPixelSize;
  scaler->constantScaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  Canvas* bare = rt.scene().createObject("Bare")->addComponent<Canvas>();
  EXPECT_FLOAT_EQ(bare->scaleFactor(), 1.0f);
  EXPECT_EQ(bare->size(), Vec2(750, 1334));
}

TEST_F(CanvasTest, ScreenAndCanvasConversions) {
  screen::setSize(1080, 1920);
  Canvas* canvas = makeCanvas("Canvas");
  struct Case {
    Vec2 pixel, canvasPoint;
  };
  const Case cases[] = {
      {{540, 960}, {0, 0}},
      {{1080, 960}, {375, 0}},
      {{0, 0}, {-375, -1920 / 2.88f}},
      {{540, 1920}, {0, 1920 / 2.88f}},
  };
  for (const Case& c : cases) {
    const Vec2 got = ui::screenToCanvas(c.pixel, *canvas);
    EXPECT_NEAR(got.x, c.canvasPoint.x, 1e-3f);
    EXPECT_NEAR(got.y, c.canvasPoint.y, 1e-3f);
    const Vec2 back = ui::canvasToScreen(got, *canvas);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
  }
}

TEST_F(CanvasTest, MostRecentActiveCanvasIsFound) {
  Canvas* shell = makeCanvas("Shell");
  GameObject* level = rt.scene().createObject("Level");
  Canvas* levelCanvas = makeCanvas("LevelCanvas");
  levelCanvas->gameObject().setParent(level, false);
  Canvas* hidden = makeCanvas("Hidden");
  hidden->gameObject().setActive(false);
  EXPECT_EQ(Canvas::mostRecentActive(rt.scene()), levelCanvas);
  level->setActive(false);
  EXPECT_EQ(Canvas::mostRecentActive(rt.scene()), shell);
  rt.scene().destroy(&shell->gameObject());
  EXPECT_EQ(Canvas::mostRecentActive(rt.scene()), nullptr);  // marked for destruction counts as gone
}

}  // namespace
}  // namespace dw::uitest
