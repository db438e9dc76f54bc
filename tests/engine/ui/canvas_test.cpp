/*
 * Checks how a root canvas turns the screen into units of its own: the scale factor, the size, the
 * place it takes inside the safe area, and the conversion of points both ways. The tests set the
 * screen's size or insets, edit the canvas or its scaler, then ask again and compare with numbers
 * worked out by hand or straight from the inputs. Several run a row of cases on one canvas, so an
 * answer left over from the case before shows as a failure. The order of such steps matters where
 * each edit stays in force for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/ui/ui_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace dw::uitest {
namespace {

using CanvasTest = UiFixture;

// The reference is 750 x 1334. Match 0 takes the width ratio, 1080 / 750 = 1.44; match 1 takes the
// height ratio, 1920 / 1334; 0.5 takes their geometric mean, hence the square root for 1920 x
// 1080. A screen of the reference size has both ratios at 1, so the match makes no difference
// there.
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
    // The size is the screen in canvas units: 1080 / 1.44 = 750 wide and 1920 / 1.44 = 1333.3
    // high, so at match 0 just the width equals the reference.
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

TEST_F(CanvasTest, TheScaleFactorFollowsEachOfItsInputs) {
  // The factor is kept between asks; every edit below must still show at once.
  CanvasScaler* scaler = makeCanvas("Canvas")->getComponent<CanvasScaler>();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps add up: the last one returns to the screen with the edited reference 1080 x 1920 and
  // match 0.75, not to the factor of the first step.
  const Step steps[] = {
      {"as made", [] {}},
      {"the screen", [] { screen::setSize(1080, 2400); }},
      {"the reference", [&] { scaler->referenceResolution = {1080, 1920}; }},
      {"the match", [&] { scaler->matchWidthOrHeight = 0.75f; }},
      {"a constant factor", [&] {
         scaler->scaleMode = CanvasScaleMode::ConstantPixelSize;
         scaler->constantScaleFactor = 1.5f;
       }},
      {"back to the screen", [&] { scaler->scaleMode = CanvasScaleMode::ScaleWithScreenSize; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    // Worked out from the current inputs by the static function, past anything the scaler object
    // has kept.
    const float expected = scaler->scaleMode == CanvasScaleMode::ConstantPixelSize
                               ? scaler->constantScaleFactor
                               : CanvasScaler::scaleFor(screen::size(), scaler->referenceResolution,
                                                        scaler->matchWidthOrHeight);
    EXPECT_EQ(scaler->scaleFactor(), expected);
    // Nothing changed since the line above, so this ask may be served from the kept factor. The
    // exact comparison demands the very same float as a fresh calculation.
    EXPECT_EQ(scaler->scaleFactor(), expected);
  }
}

TEST_F(CanvasTest, ConstantPixelSizeAndNoScaler) {
  Canvas* canvas = makeCanvas("Canvas");
  CanvasScaler* scaler = canvas->getComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaleMode::ConstantPixelSize;
  scaler->constantScaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  // With no scaler a canvas unit is one pixel, so the size is the plain screen size.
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
  // The factor is 1.44 here. Pixel (1080, 960) lies 540 right of the centre and 540 / 1.44 = 375;
  // half the height, 960 / 1.44, is written as 1920 / 2.88.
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

TEST_F(CanvasTest, RootCanvasKeepsInsideTheSafeArea) {
  struct Case {
    const char* what;
    Vec2 screen;
    // In the order left, top, right, bottom, while rectangles count y up from the bottom edge: a
    // top inset of 141 on a screen 2532 high gives max.y = 2391.
    screen::Insets insets;
    UiRect safe;  // where the canvas lands, in screen pixels
  };
  const float nan = std::nanf("");
  // Each axis is judged by itself. In the last case 900 + 200 = 1100 is more than half of 1920, so
  // both vertical insets drop out while the left 12 stays.
  const Case cases[] = {
      {"no insets", {1080, 1920}, {}, {{0, 0}, {1080, 1920}}},
      {"notch and home bar", {1170, 2532}, {0, 141, 0, 102}, {{0, 102}, {1170, 2391}}},
      {"landscape notch", {2532, 1170}, {141, 0, 141, 63}, {{141, 63}, {2391, 1170}}},
      {"negative and not-a-number insets count as none", {1080, 1920}, {-20, nan, 30, -5}, {{0, 0}, {1050, 1920}}},
      {"insets over half the height are ignored there", {1080, 1920}, {12, 900, 0, 200}, {{12, 0}, {1080, 1920}}},
  };
  Canvas* canvas = makeCanvas("Canvas");
  RectTransform* corner = makeRect("Corner", &canvas->gameObject(), {0, 0}, {100, 50});
  // Anchor and pivot both at the top left, with no offset, put that corner of the element on the
  // canvas's corner whatever the factor is.
  corner->anchorMin = corner->anchorMax = Vec2(0, 1);
  corner->pivot = Vec2(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    screen::setSafeInsets(c.insets);
    ui::refreshLayout(rt.scene());
    const UiRect r = *ui::screenRectOf(canvas->gameObject());
    EXPECT_NEAR(r.min.x, c.safe.min.x, 1e-2f);
    EXPECT_NEAR(r.min.y, c.safe.min.y, 1e-2f);
    EXPECT_NEAR(r.max.x, c.safe.max.x, 1e-2f);
    EXPECT_NEAR(r.max.y, c.safe.max.y, 1e-2f);
    // An element anchored to the top-left corner sits in the safe corner and takes taps there.
    const UiRect k = corner->screenRect();
    EXPECT_NEAR(k.min.x, c.safe.min.x, 1e-2f);
    EXPECT_NEAR(k.max.y, c.safe.max.y, 1e-2f);
    EXPECT_TRUE(ui::hitTest(corner->gameObject(), corner->rect(), Vec2(c.safe.min.x + 5, c.safe.max.y - 5)));
    // Canvas units are counted from the safe area's centre, both ways.
    const Vec2 centre = (c.safe.min + c.safe.max) * 0.5f;
    // With the notch the centre is at y = (102 + 2391) / 2 = 1246.5 and not at the screen's 1266,
    // so counting from the screen's centre would fail here.
    EXPECT_NEAR(glm::length(ui::screenToCanvas(centre, *canvas)), 0.0f, 1e-3f);
    const Vec2 back = ui::canvasToScreen(ui::screenToCanvas(c.safe.max, *canvas), *canvas);
    EXPECT_NEAR(back.x, c.safe.max.x, 1e-2f);
    EXPECT_NEAR(back.y, c.safe.max.y, 1e-2f);
  }
}

TEST_F(CanvasTest, SafeInsetsOutlastAScreenResize) {
  Canvas* canvas = makeCanvas("Canvas");
  // The insets stay with the top of the screen as it is now held and do not turn with it: 1080 -
  // 100 = 980, then 1920 - 100 = 1820.
  screen::setSafeInsets({0, 100, 0, 0});
  screen::setSize(1920, 1080);  // the phone turned
  ui::refreshLayout(rt.scene());
  EXPECT_NEAR(ui::screenRectOf(canvas->gameObject())->max.y, 980.0f, 1e-2f);
  screen::setSize(1080, 1920);
  ui::refreshLayout(rt.scene());
  EXPECT_NEAR(ui::screenRectOf(canvas->gameObject())->max.y, 1820.0f, 1e-2f);
}

TEST_F(CanvasTest, MostRecentActiveCanvasIsFound) {
  Canvas* shell = makeCanvas("Shell");
  GameObject* level = rt.scene().createObject("Level");
  Canvas* levelCanvas = makeCanvas("LevelCanvas");
  levelCanvas->gameObject().setParent(level, false);
  // The newest of the three, so it would be the answer if inactive canvases counted.
  Canvas* hidden = makeCanvas("Hidden");
  hidden->gameObject().setActive(false);
  EXPECT_EQ(Canvas::mostRecentActive(rt.scene()), levelCanvas);
  // The canvas's own active flag is untouched: an inactive ancestor is enough to rule it out.
  level->setActive(false);
  EXPECT_EQ(Canvas::mostRecentActive(rt.scene()), shell);
  rt.scene().destroy(&shell->gameObject());
  EXPECT_EQ(Canvas::mostRecentActive(rt.scene()), nullptr);  // marked for destruction counts as gone
}

TEST_F(CanvasTest, RootCanvasIsPlacedAgainWhenAnythingItReadsChanges) {
  // Placing is skipped while nothing it reads has changed: every change below must still show.
  GameObject* level = rt.scene().createObject("Level");
  Canvas* canvas = makeCanvas("Canvas");
  canvas->gameObject().setParent(level, false);
  Transform& t = canvas->transform();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"first frames", [] {}},
      {"the parent moved", [&] { level->transform().setPosition({40, -30, 2}); }},
      {"the parent turned and grew",
       [&] {
         // The canvas has to cancel what its parent does: under a scale of 2 and a turn of 30
         // degrees, a factor of 1 needs a local scale of 0.5 and a local turn of -30.
         level->transform().setLocalEulerAngles({0, 0, 30});
         level->transform().setLocalScale({2, 2, 2});
       }},
      {"the canvas moved by hand", [&] { t.setLocalPosition({1, 2, 3}); }},
      {"the canvas's angles written", [&] { t.setLocalEulerAngles({0, 0, 0}); }},
      {"the screen turned", [] { screen::setSize(1334, 750); }},
      {"the scaler's factor", [&] {
         CanvasScaler* scaler = canvas->getComponent<CanvasScaler>();
         scaler->scaleMode = CanvasScaleMode::ConstantPixelSize;
         scaler->constantScaleFactor = 3.0f;
       }},
      {"moved to the root", [&] { canvas->gameObject().setParent(nullptr, false); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    frame();
    // The first frame places the canvas after the change; the second finds nothing new and must
    // leave it as it is.
    frame();
    const Vec2 centre = screen::safeCentre();
    EXPECT_NEAR(t.position().x, centre.x, 1e-3f);
    EXPECT_NEAR(t.position().y, centre.y, 1e-3f);
    EXPECT_NEAR(t.lossyScale().x, canvas->scaleFactor(), 1e-4f);
    // Compares where the x axis lands rather than the quaternions, since a quaternion and its
    // negative are the same rotation.
    EXPECT_NEAR(glm::length(t.rotation() * Vec3(1, 0, 0) - Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(t.layoutOffset(), Vec3(0));
    // One step writes the canvas's angles by hand; placing must leave no trace of that.
    EXPECT_FALSE(t.hasEulerHint());
  }
}

}  // namespace
}  // namespace dw::uitest
