// Screenshot folders, file names, the logged count, the pause, and the JietuEditor bookkeeping.
#include <gtest/gtest.h>


#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/render/render_system.h"
#include "game/util/jietu_editor.h"
#include "game/util/screen_shot.h"
#include "game/util/screenshot_capture.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/text_pattern.h"
#include "tests/engine/render/gl_fixture.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

// Points the process-wide data folder, log and screen size at known values for each test, so
// folder names and log lines can be compared exactly. The data folder ends in Assets, which puts
// the pictures in a sibling folder, Project/Dogwork_Screenshot/1080x1920. The destructor body
// detaches the log and clears the override before the members go, so neither still refers to tmp
// when it is destroyed.
class ScreenshotTest : public gametest::ControlsTest {
 protected:
  ScreenshotTest() {
    files().setDataDirOverride(tmp / "Project/Assets");
    log::attachFile(tmp / "log.txt");
    screen::setSize(1080, 1920);
    rt.add<RenderSystem>(Phase::Draw);  // takes the pictures (draws nothing without a GL context)
  }
  ~ScreenshotTest() override {
    log::attachFile({});
    files().setDataDirOverride({});
  }
  std::string logText() const { return testing::readFile(tmp / "log.txt"); }
  std::filesystem::path sizeFolder() const { return tmp / "Project/Dogwork_Screenshot/1080x1920"; }

  testing::TempFolder tmp;
};

TEST_F(ScreenshotTest, FolderPerScreenSizeAndAFreshNameEachTime) {
  EXPECT_EQ(screenshots::folder(), sizeFolder().string());
  EXPECT_EQ(screenshots::defaultRoot(), (tmp / "Project/Dogwork_Screenshot").string());
  testing::writeFile(sizeFolder() / "notes.txt", "any file counts");
  screenshots::Capture first, second;
  ASSERT_TRUE(screenshots::capture(screenshots::kSeparatorsA, &first));
  ASSERT_TRUE(screenshots::capture(screenshots::kSeparatorsA, &second));
  // The screen size, an underscore, then lowercase hex digits in groups of 8-4-4-4-12.
  const char* const name = "1080x1920_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png";
  EXPECT_TRUE(testing::matchesWhole(first.fileName, name)) << first.fileName;
  EXPECT_NE(first.fileName, second.fileName);
  // The number covers the files already in the folder plus this capture: notes.txt is one, the new
  // picture makes two. No frame has run, so the picture itself is not yet on disk to be counted.
  EXPECT_EQ(first.number, 2u);
  const std::string log = logText();
  EXPECT_NE(log.find("***截图成功:" + first.fileName + " |***存放路径" + sizeFolder().string() + " |***该尺寸数量2"),
            std::string::npos)
      << log;
}

TEST_F(ScreenshotTest, SeededRunsStillNameEachPictureAfresh) {
  // A run with a fixed seed must not take the previous run's name and overwrite its picture.
  device().seed(1);
  // Seeding with 1 before each call puts the device's random source in the same state twice, so a
  // name drawn from it alone would repeat.
  const std::string first = screenshots::fileName();
  device().seed(1);
  EXPECT_NE(screenshots::fileName(), first);
}

TEST_F(ScreenshotTest, HeadlessRunSaysNoPictureIsTaken) {
  // capture() takes no runtime argument, so the refusal depends on it finding this newer runtime
  // rather than rt, which has a RenderSystem.
  Runtime headless;  // no renderer
  EXPECT_FALSE(screenshots::capture(screenshots::kSeparatorsA));
  EXPECT_EQ(logText().find("截图成功"), std::string::npos);
  EXPECT_NE(logText().find("no picture is taken"), std::string::npos);
}

TEST_F(ScreenshotTest, DataFolderWithoutAssetsIsUsedAsItIs) {
  struct Case {
    std::filesystem::path dataDir, expected;
  };
  // Only a path that ends in Assets once "." and ".." are resolved gets the sibling folder with
  // the screen size. Any other data folder is returned without a size folder, and a trailing slash
  // is dropped.
  const Case cases[] = {
      {tmp / "plain", tmp / "plain"},
      {tmp / "plain/", tmp / "plain"},
      // ".." leaves the Assets folder: the path is read as the folder it names.
      {tmp / "Project/Assets/../data", tmp / "Project/data"},
      {tmp / "x/../Project/./Assets", tmp / "Project/Dogwork_Screenshot/1080x1920"},
  };
  for (const Case& c : cases) {
    files().setDataDirOverride(c.dataDir);
    EXPECT_EQ(screenshots::folder(), c.expected.string()) << c.dataDir;
  }
  // Both occurrences are replaced, not just the first or the last.
  EXPECT_EQ(screenshots::replaceAll("/a/Assets/b/Assets", "/Assets", "/X"), "/a/X/b/X");
}

TEST_F(ScreenshotTest, PKeyPausesAndLogsWithOneSpaceBeforeTheBars) {
  rt.scene().createObject("Shots")->addComponent<ScreenShot>();
  frame();
  key("P");
  EXPECT_EQ(rt.time().timeScale, 0.0f);
  EXPECT_NE(logText().find(" |***存放路径"), std::string::npos);
  // Text with two spaces also contains the one-space form, so the check above would pass on it;
  // this one rules it out.
  EXPECT_EQ(logText().find("  |***存放路径"), std::string::npos);
  EXPECT_NE(logText().find(" |***该尺寸数量"), std::string::npos);
}

TEST_F(ScreenshotTest, EditorRemembersTheLastCaptureAndFallsBackToTheRoot) {
  JietuEditor::ScreenShoot();
  ASSERT_TRUE(JietuEditor::pathRoot());
  EXPECT_EQ(*JietuEditor::pathRoot(), sizeFolder().string());
  ASSERT_TRUE(JietuEditor::curSelectFile());
  EXPECT_EQ(std::filesystem::path(*JietuEditor::curSelectFile()).parent_path(), sizeFolder());
  JietuEditor::OpenScreenShootCurFile();  // no renderer wrote the file: the folder is shown instead
  // Opening a missing picture moves the remembered root from the size folder up to the default
  // root.
  EXPECT_EQ(*JietuEditor::pathRoot(), JietuEditor::GetDefaultPathRoot());
  EXPECT_TRUE(std::filesystem::is_directory(JietuEditor::GetDefaultPathRoot()));
}

TEST_F(ScreenshotTest, FolderInTheWaySkipsTheCapture) {
  // A regular file holding the root's name means the size folder cannot be created below it, so
  // capture() returns false and logs no success line.
  testing::writeFile(tmp / "Project/Dogwork_Screenshot", "a file where the folder should be");
  EXPECT_FALSE(screenshots::capture(screenshots::kSeparatorsB));
  EXPECT_EQ(logText().find("截图成功"), std::string::npos);
}

TEST_F(ScreenshotTest, RendererWritesARealPng) {
  // Drawing needs a GL context; a runtime set up for drawing takes the picture at the frame's end.
  std::string reason;
  Window* window = test::sharedGlWindow(&reason);
  if (!window) GTEST_SKIP() << "no GL context here: " << reason;
  RenderTarget::bindDefault();
  // Replaces the fixture's 1080x1920 so that the screen size agrees with the window really being
  // drawn to.
  screen::setSize(window->width(), window->height());
  makeCamera(Vec3(0, 0, -5), Vec3(0));
  auto& renderer = *rt.find<RenderSystem>();
  screenshots::Capture c;
  ASSERT_TRUE(screenshots::capture(screenshots::kSeparatorsA, &c));
  // A successful capture() only queues the request; the file can be read after the frame below has
  // run.
  EXPECT_TRUE(renderer.screenshotPending());
  frame();
  const std::string png = testing::readFile(c.path);
  // A PNG signature is 8 bytes long, with the letters PNG at offsets 1 to 3. Stopping here on a
  // shorter file also keeps substr from throwing on an empty one.
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace dw
