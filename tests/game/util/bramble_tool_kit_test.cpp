// The toolkit's conversions and arithmetic, including the cases the callers must not hit.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/util/bramble_tool_kit.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

// One conversion: a screen size and a point in pixels, a canvas size, and the position wanted,
// measured from the middle of the canvas.
struct AnchorCase {
  Vec2 screen;
  Vec2 canvasSize;
  Vec3 point;
  Vec2 expected;
};

// The point's share of the screen, less one half, times the canvas size. For 360,540 on 1440x720
// the shares are 0.25 and 0.75, so a 1334x667 canvas gives -333.5 and 166.75. The case with z 42
// shows that depth plays no part.
TEST(BrambleToolKitTest, ScreenToAnchorPosAtSeveralScreenSizes) {
  const AnchorCase cases[] = {
      {{1080, 1920}, {750, 1334}, {540, 960, 0}, {0, 0}},
      {{1080, 1920}, {750, 1334}, {0, 0, 0}, {-375, -667}},
      {{1080, 1920}, {750, 1334}, {1080, 960, 0}, {375, 0}},
      {{1080, 1920}, {750, 1334}, {1080, 1920, 42}, {375, 667}},
      {{750, 1334}, {750, 1334}, {475, 567, 0}, {100, -100}},
      {{1440, 720}, {1334, 667}, {360, 540, 0}, {-333.5f, 166.75f}},
  };
  for (const AnchorCase& c : cases) {
    // The conversion takes the screen size from this global setting, not from an argument; the
    // last line of the test sets it back to 1080x1920.
    screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    const Vec2 got = BrambleToolKit::ScreenToAnchorPos(c.point, c.canvasSize);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.screen.x << "x" << c.screen.y;
  }
  screen::setSize(1080, 1920);
}

// Level numbers start at 1 and indexes at 0. With 6 levels and a loop from index 2, levels 1 to 6
// give 0 to 5, and after that the index is 2 + (level - 7) % 4: level 10 gives 5 and level 11
// gives 2 again. Level 0 gives -1, which is no valid index.
TEST(BrambleToolKitTest, GetCurrentLevelIndexLoopsOverTheTail) {
  const int expected[] = {-1, 0, 1, 2, 3, 4, 5, 2, 3, 4, 5, 2};  // level numbers 0..11
  for (int level = 0; level <= 11; ++level) {
    EXPECT_EQ(BrambleToolKit::GetCurrentLevelIndex(level, 6, 2), expected[level]) << "level " << level;
  }
  // Cases the callers must avoid get defined answers instead of a division by zero.
  EXPECT_EQ(BrambleToolKit::GetCurrentLevelIndex(3, 0, 0), 0) << "empty list";
  EXPECT_EQ(BrambleToolKit::GetCurrentLevelIndex(9, 6, 6), 5) << "empty loop keeps the last level";
  // INT_MIN - 1 does not fit an int, yet the answer must be the true one: -2147483649 divided by 6
  // leaves -3.
  EXPECT_EQ(BrambleToolKit::GetCurrentLevelIndex(INT_MIN, 6, 2), -3) << "no overflow at the edge";
  EXPECT_EQ(BrambleToolKit::GetCurrentLevelIndex(INT_MAX, 6, 2), 2 + (INT_MAX - 7) % 4);
}

// Angles above 180 lose 360 once and others stay as they are. So 180 is kept, 180.5 becomes
// -179.5, and 700 becomes 340 rather than -20: callers must not pass more than one turn too many
// if they need a result within 180.
TEST(BrambleToolKitTest, FormatAngleRemovesOneTurn) {
  const std::pair<float, float> cases[] = {{190, -170}, {180, 180}, {180.5f, -179.5f}, {360, 0},
                                           {540, 180},  {700, 340}, {-30, -30},        {0, 0}};
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(BrambleToolKit::FormatAngle(in), out) << in;
}

// The value is first held within the source range, then mapped in proportion: 2.5 of 0 to 10 is a
// quarter, which gives 125 between 100 and 200. The target may run backwards, where the same
// quarter gives 0.75 between 1 and 0.
TEST(BrambleToolKitTest, GetFloatMappingClampsAndMaps) {
  EXPECT_FLOAT_EQ(BrambleToolKit::GetFloatMapping({0, 10}, {100, 200}, 15), 200);
  EXPECT_FLOAT_EQ(BrambleToolKit::GetFloatMapping({0, 10}, {100, 200}, -3), 100);
  EXPECT_FLOAT_EQ(BrambleToolKit::GetFloatMapping({0, 10}, {100, 200}, 2.5f), 125);
  EXPECT_FLOAT_EQ(BrambleToolKit::GetFloatMapping({0, 10}, {1, 0}, 2.5f), 0.75f);
  // No width: no division by zero, the target's start.
  EXPECT_FLOAT_EQ(BrambleToolKit::GetFloatMapping({4, 4}, {1, 9}, 4), 1);
}

// The arguments are the time, the start, the control point and the end. The weights are (1-t)²,
// 2t(1-t) and t²: at 0.5 they are 0.25, 0.5 and 0.25, and at 2 they are 1, -4 and 4, which runs
// past the end. These numbers are exact in floats, so plain equality works.
TEST(BrambleToolKitTest, GetBezierPos) {
  const Vec3 a(0, 0, 0), c(2, 4, 0), b(4, 0, 8);
  EXPECT_EQ(BrambleToolKit::GetBezierPos(0, a, c, b), a);
  EXPECT_EQ(BrambleToolKit::GetBezierPos(1, a, c, b), b);
  EXPECT_EQ(BrambleToolKit::GetBezierPos(0.5f, a, c, b), 0.25f * a + 0.5f * c + 0.25f * b);
  EXPECT_EQ(BrambleToolKit::GetBezierPos(2, a, c, b), a - 4.0f * c + 4.0f * b) << "not clamped";
}

// The files are created out of order on purpose. The list must be sorted, with a folder's own
// files before those of its subfolders.
TEST(BrambleToolKitTest, GetAllFilePathListsDepthFirstAndSkipsLinkedFolders) {
  testing::TempFolder tmp;
  testing::writeFile(tmp / "b.txt", "x");
  testing::writeFile(tmp / "a.txt", "x");
  testing::writeFile(tmp / "sub/c.txt", "x");
  testing::writeFile(tmp / "sub/deeper/d.txt", "x");
  // Points back at the folder being listed, so following it would go round in circles or list
  // files twice.
  std::filesystem::create_directory_symlink(tmp.path(), tmp / "sub/loop");
  // Starts without a value; the call has to create the list. An empty folder must do so as well,
  // giving a list with no entries rather than no list.
  std::optional<std::vector<std::string>> paths;
  BrambleToolKit::GetAllFilePath(tmp.path().string(), paths);
  ASSERT_TRUE(paths);
  const std::vector<std::string> expected{(tmp / "a.txt").string(), (tmp / "b.txt").string(),
                                          (tmp / "sub/c.txt").string(), (tmp / "sub/deeper/d.txt").string()};
  EXPECT_EQ(*paths, expected);

  std::filesystem::create_directory(tmp / "empty");
  std::optional<std::vector<std::string>> none;
  BrambleToolKit::GetAllFilePath((tmp / "empty").string(), none);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // A missing folder throws, unlike an empty one, and the four paths from the earlier call must
  // survive it.
  EXPECT_THROW(BrambleToolKit::GetAllFilePath((tmp / "missing").string(), paths), std::filesystem::filesystem_error);
  EXPECT_EQ(paths->size(), 4u) << "what was listed stays";
}

// Gives the tests that need a scene a suite of their own, since GoogleTest does not allow TEST and
// TEST_F in one suite.
class ToolKitSceneTest : public gametest::ControlsTest {};

// The corner of the screen lies half a canvas from the middle, so it reveals which size was used:
// 375,667 for the 750x1334 reference, and 750,1334 for a canvas of 1500x2668.
TEST_F(ToolKitSceneTest, CanvasSizeFallsBackWithoutACanvasAndCachesAMeasuredOne) {
  screen::setSize(750, 1334);
  // No canvas yet: the reference resolution stands in and nothing is cached.
  EXPECT_EQ(BrambleToolKit::ScreenToAnchorPos(Vec3(750, 1334, 0)), Vec2(375, 667));
  Canvas* canvas = makeCanvas();
  canvas->gameObject().getComponent<CanvasScaler>()->referenceResolution = Vec2(1500, 2668);
  EXPECT_EQ(BrambleToolKit::ScreenToAnchorPos(Vec3(750, 1334, 0)), Vec2(750, 1334)) << "measured now";
  // Changed with the screen size left alone, so the remembered size must still answer; a fresh
  // measurement would give 375,667.
  canvas->gameObject().getComponent<CanvasScaler>()->referenceResolution = Vec2(750, 1334);
  EXPECT_EQ(BrambleToolKit::ScreenToAnchorPos(Vec3(750, 1334, 0)), Vec2(750, 1334)) << "kept";
}

// The counterpart of the cache test: a new screen size must make the remembered canvas size void.
// Ratio is height over width, so it drops from about 1.78 to about 0.56.
TEST_F(ToolKitSceneTest, ATurnedScreenIsMeasuredAgain) {
  screen::setSize(750, 1334);
  const Canvas* canvas = makeCanvas();
  EXPECT_EQ(BrambleToolKit::ScreenToAnchorPos(Vec3(750, 1334, 0)), Vec2(375, 667));
  EXPECT_NEAR(BrambleToolKit::Ratio(), 1334.0f / 750.0f, 1e-5f);
  screen::setSize(1334, 750);
  // Compared with half the canvas's own current size, so the test does not rely on how the scaler
  // fits a landscape screen.
  const Vec2 corner = BrambleToolKit::ScreenToAnchorPos(Vec3(1334, 750, 0));
  EXPECT_NEAR(corner.x, canvas->size().x * 0.5f, 1e-3f) << "the canvas is landscape now";
  EXPECT_NEAR(corner.y, canvas->size().y * 0.5f, 1e-3f);
  EXPECT_GT(canvas->size().x, canvas->size().y);
  EXPECT_NEAR(BrambleToolKit::Ratio(), 750.0f / 1334.0f, 1e-5f);
}

// A round trip: a pixel becomes an anchored position, and the marker placed there must report the
// same pixel. If the two directions treated the insets differently, the result would be off by far
// more than the 0.01 allowed.
TEST_F(ToolKitSceneTest, AnElementPlacedAtAScreenPointShowsThereWhenNotchesHideEdges) {
  // The joystick appears under the finger: its anchored position comes from the finger's pixel.
  screen::setSize(1170, 2532);
  screen::setSafeInsets({0, 141, 0, 102});
  Canvas* canvas = makeCanvas();
  GameObject* o = rt.scene().createObject("Marker", &canvas->gameObject());
  auto* marker = o->addComponent<RectTransform>();
  // The middle of the screen and two points towards opposite corners, so an error in scale shows
  // as well as a shift.
  for (const Vec2 pixel : {Vec2(585, 1266), Vec2(100, 300), Vec2(1100, 2380)}) {
    marker->setAnchoredPosition(BrambleToolKit::ScreenToAnchorPos(Vec3(pixel, 0.0f)));
    EXPECT_NEAR(marker->screenPosition().x, pixel.x, 1e-2f) << pixel.x << "," << pixel.y;
    EXPECT_NEAR(marker->screenPosition().y, pixel.y, 1e-2f) << pixel.x << "," << pixel.y;
  }
}

// Nothing is reused between calls, so a caller that wants a single canvas must keep the pointer it
// was given.
TEST_F(ToolKitSceneTest, EachCallCreatesAStandardCanvas) {
  Canvas* first = BrambleToolKit::CreateSimpleStandardCanvas();
  Canvas* second = BrambleToolKit::CreateSimpleStandardCanvas();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->gameObject().name(), "StandardCanvas");
  auto* scaler = second->gameObject().getComponent<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution, Vec2(750, 1334));
}

// The camera looks along z at the origin, so a point on that line lands in the middle of the
// canvas. The first call passes no camera and must still find the middle; the second passes it,
// and a point to the right gives a positive x.
TEST_F(ToolKitSceneTest, WorldAndPointerPoints) {
  Camera* camera = makeCamera(Vec3(0, 0, -10), Vec3(0));
  EXPECT_NEAR(glm::length(BrambleToolKit::WorldToAnchorPos(Vec3(0, 0, 5), nullptr, Vec2(750, 1334))), 0.0f, 1e-3f);
  const Vec2 right = BrambleToolKit::WorldToAnchorPos(Vec3(1, 0, 0), camera, Vec2(750, 1334));
  EXPECT_GT(right.x, 0.0f);
  EXPECT_NEAR(right.y, 0.0f, 1e-3f);
  moveTo(Vec2(375, 667));
  // The argument is the distance from the camera: 10 units ahead of z -10 is z 0, and the pointer
  // in the middle of the view gives x 0.
  const Vec3 p = BrambleToolKit::GetMouseWorldPoint(10);
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace dw
