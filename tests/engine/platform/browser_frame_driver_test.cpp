// The canvas the browser page gets: portrait fills the page, landscape gets a centred 9:16 column.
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

}  // namespace
}  // namespace dw
