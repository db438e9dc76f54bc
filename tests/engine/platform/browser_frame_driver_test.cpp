// The canvas the browser page gets: portrait fills the page, landscape gets a centred 9:16 column,
// and the part of the page's safe-area insets that reaches into it.
#include <gtest/gtest.h>

#include "engine/platform/browser_frame_driver.h"

namespace dw {
namespace {

TEST(BrowserFrameDriver, FitsAPortraitCanvasToThePage) {
  struct Case {
    int pageWidth, pageHeight;
    CanvasFit expected;
  };
  const Case cases[] = {
      {450, 800, {450, 800}},    // the reference shape
      {390, 844, {390, 844}},    // a tall phone keeps its whole screen
      {800, 800, {800, 800}},    // square counts as portrait
      {1920, 1080, {608, 1080}}, // landscape: the page's height, 9/16 as wide
      {801, 800, {450, 800}},
      {0, 0, {1, 1}},            // a page not laid out yet
      {100, 0, {1, 1}},
  };
  for (const Case& c : cases) {
    const CanvasFit fit = BrowserFrameDriver::portraitFit(c.pageWidth, c.pageHeight);
    EXPECT_EQ(fit.width, c.expected.width) << c.pageWidth << " x " << c.pageHeight;
    EXPECT_EQ(fit.height, c.expected.height) << c.pageWidth << " x " << c.pageHeight;
  }
}

TEST(BrowserFrameDriver, HandsTheCanvasOnlyThePageInsetsItReaches) {
  struct Case {
    const char* what;
    screen::Insets page;
    int pageWidth, pageHeight;
    float pixelRatio;
    screen::Insets expected;
  };
  const Case cases[] = {
      {"portrait phone at ratio 3", {0, 47, 0, 34}, 390, 844, 3.0f, {0, 141, 0, 102}},
      {"no insets", {}, 390, 844, 3.0f, {}},
      // Turned: the notch is on the left, far from the centred column; only the home bar reaches it.
      {"landscape column", {47, 0, 47, 21}, 844, 390, 3.0f, {0, 0, 0, 63}},
      {"insets wider than the margins", {200, 0, 190, 0}, 810, 800, 1.0f, {20, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    const CanvasFit fit = BrowserFrameDriver::portraitFit(c.pageWidth, c.pageHeight);
    const screen::Insets got = BrowserFrameDriver::canvasInsets(c.page, c.pageWidth, c.pageHeight, fit, c.pixelRatio);
    EXPECT_NEAR(got.left, c.expected.left, 1e-3f) << c.what;
    EXPECT_NEAR(got.top, c.expected.top, 1e-3f) << c.what;
    EXPECT_NEAR(got.right, c.expected.right, 1e-3f) << c.what;
    EXPECT_NEAR(got.bottom, c.expected.bottom, 1e-3f) << c.what;
  }
}

}  // namespace
}  // namespace dw
