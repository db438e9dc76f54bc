/*
 * Checks where Files puts the data folder, how it lists, counts and writes files there, and how it
 * reads assets and appends to a file. The later tests share a fixture whose data and assets
 * folders sit side by side in one temporary folder, so relative paths handed to Files can be
 * compared with absolute ones built from that folder. Files to be found are mostly written with a
 * plain stream helper. The override and the assets root are set before any call that depends on
 * them.
 */
#include "engine/platform/files.h"

#include <gtest/gtest.h>

#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScopedEnvironment;
using testing::TempFolder;
using testing::writeFile;

// The environment is passed in as a value, so the process's own variables play no part. An empty
// string counts as unset and the next choice is tried: the override is used as it stands, "/xdg"
// gains "dogwork", the home folder gains ".local/share/dogwork", and with nothing set a relative
// name remains.
TEST(FilesDataDir, ResolutionOrder) {
  struct Case {
    Files::DataDirEnvironment environment;
    fs::path expected;
  };
  const Case cases[] = {
      {{"/d/override", "/xdg", "/home/u"}, "/d/override"},
      {{"", "/xdg", "/home/u"}, "/xdg/dogwork"},
      {{"", "", "/home/u"}, "/home/u/.local/share/dogwork"},
      {{"", "", ""}, "dogwork-data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Files::resolveDataDir(c.environment), c.expected) << c.expected;
  }
}

TEST(FilesDataDir, ReadsEnvironmentAndOverrideWins) {
  TempFolder temp;
  // Unset first, because a value from the shell running the tests would win over the XDG folder.
  ScopedEnvironment dataDir("DOGWORK_DATA_DIR", std::nullopt);
  ScopedEnvironment xdg("XDG_DATA_HOME", (temp / "xdg").string());
  ScopedEnvironment home("HOME", (temp / "home").string());

  Files fromXdg;
  EXPECT_EQ(fromXdg.dataDir(), temp / "xdg" / "dogwork");
  EXPECT_TRUE(fs::is_directory(temp / "xdg" / "dogwork")) << "created on first use";

  {
    // Outranks the XDG variable, which stays set. Leaving this block unsets it again, as it was
    // unset when the block began.
    ScopedEnvironment explicitDir("DOGWORK_DATA_DIR", (temp / "explicit").string());
    Files fromVariable;
    EXPECT_EQ(fromVariable.dataDir(), temp / "explicit");

    Files overridden;
    // The option beats the variable as well, which still names the "explicit" folder here.
    overridden.setDataDirOverride(temp / "option");
    EXPECT_EQ(overridden.dataPath("progress.db"), temp / "option" / "progress.db");
    EXPECT_TRUE(fs::is_directory(temp / "option"));
  }
  EXPECT_EQ(Files::currentEnvironment().dogworkDataDir, "") << "variable restored";
}

// The assets are read through the same calls as the data folder, which take a relative path as
// the data folder's: a relative assets folder still means the one below the working directory.
TEST(FilesAssets, RelativeRootNamesTheFolderBelowTheWorkingDirectory) {
  TempFolder temp;
  writeFile(temp / "work" / "assets" / "text" / "en.json", "{}");
  // Same relative path under the data folder but other bytes: resolving "assets" against the wrong
  // base would read "decoy" instead of "{}".
  writeFile(temp / "data" / "assets" / "text" / "en.json", "decoy");
  // The initialiser of "before" runs ahead of the constructor body, so it holds the old directory.
  // Being declared after temp, this object is destroyed first, and the process has left the
  // temporary folder by the time it is removed.
  struct WorkingDirectory {
    fs::path before = fs::current_path();
    explicit WorkingDirectory(const fs::path& to) { fs::current_path(to); }
    ~WorkingDirectory() { fs::current_path(before); }
  } inWork(temp / "work");
  Files files;
  files.setDataDirOverride(temp / "data");
  files.setAssetsRoot("assets");
  EXPECT_TRUE(files.assetsRoot().is_absolute());
  EXPECT_EQ(files.readAssetText("text/en.json").value_or("missing"), "{}");
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.setDataDirOverride(temp / "data");
    files.setAssetsRoot(temp / "assets");
  }
  TempFolder temp;
  Files files;
};

// Within a folder, files come sorted before subfolders, and one subfolder is finished before the
// next: "sub" with its "deeper" precedes "zz".
TEST_F(FilesTest, RecursiveListingPutsOwnFilesFirstAndNeverEntersLinkedFolders) {
  const fs::path root = temp / "data" / "shots";
  writeFile(root / "b.png", "b");
  writeFile(root / "a.png", "a");
  writeFile(root / "sub" / "c.png", "c");
  writeFile(root / "sub" / "deeper" / "d.png", "d");
  writeFile(root / "zz" / "e.png", "e");
  // The target is resolved from the link's own folder, "sub", so ".." is the root of the listing.
  fs::create_directory_symlink("..", root / "sub" / "loop");       // a cycle
  // If it were followed, e.png would be listed twice.
  fs::create_directory_symlink(root / "zz", root / "linked-zz");   // a second way into zz
  fs::create_symlink(root / "a.png", root / "sub" / "alias.png");  // a linked file is still a file

  // The earlier entry shows that the listing appends to the vector and does not clear it.
  std::vector<std::string> paths = {"kept"};
  std::error_code error;
  files.listFilesRecursive("shots", paths, error);

  EXPECT_FALSE(error);
  const std::vector<std::string> expected = {
      "kept",
      (root / "a.png").string(),
      (root / "b.png").string(),
      (root / "sub" / "alias.png").string(),
      (root / "sub" / "c.png").string(),
      (root / "sub" / "deeper" / "d.png").string(),
      (root / "zz" / "e.png").string(),
  };
  EXPECT_EQ(paths, expected);
}

TEST_F(FilesTest, ListingAMissingFolderReportsErrorAndKeepsEarlierPaths) {
  std::vector<std::string> paths = {"kept"};
  std::error_code error;
  files.listFilesRecursive(temp / "nowhere", paths, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(paths, std::vector<std::string>{"kept"});

  files.listEntries("nowhere", error);
  EXPECT_TRUE(error);
}

TEST_F(FilesTest, DataFolderOperations) {
  ASSERT_TRUE(files.createDirectories("shots/1080x1920"));
  EXPECT_TRUE(files.isDirectory(temp / "data" / "shots" / "1080x1920"));
  EXPECT_EQ(files.countFiles("shots/1080x1920"), 0u);

  writeFile(temp / "data" / "shots" / "1080x1920" / "one.png", "1");
  writeFile(temp / "data" / "shots" / "1080x1920" / "two.txt", "2");
  fs::create_directory(temp / "data" / "shots" / "1080x1920" / "folder");
  EXPECT_EQ(files.countFiles("shots/1080x1920"), 2u) << "folders are not files";
  EXPECT_TRUE(files.fileExists("shots/1080x1920/one.png"));
  EXPECT_FALSE(files.fileExists("shots/1080x1920/folder"));
  EXPECT_TRUE(files.exists("shots/1080x1920/folder"));

  std::error_code error;
  // Unlike the count, this listing includes the folder. The paths come back absolute and sorted by
  // name, though a relative one was asked for.
  const std::vector<fs::path> entries = files.listEntries("shots/1080x1920", error);
  EXPECT_FALSE(error);
  const std::vector<fs::path> expected = {temp / "data/shots/1080x1920/folder", temp / "data/shots/1080x1920/one.png",
                                          temp / "data/shots/1080x1920/two.txt"};
  EXPECT_EQ(entries, expected);
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  ASSERT_TRUE(files.writeFileAtomic("notes.txt", "first version, longer"));
  // Shorter than the first text, so leftover bytes would show if the old file were merely
  // overwritten from its start.
  ASSERT_TRUE(files.writeFileAtomic("notes.txt", "second"));
  EXPECT_EQ(files.readText("notes.txt"), "second");
  std::error_code error;
  EXPECT_EQ(files.listEntries(".", error).size(), 1u) << "no temporary file left behind";

  // The parent folder is not created by a write; the call reports failure, and reading then gives
  // no value rather than an empty text.
  EXPECT_FALSE(files.writeFileAtomic("missing-folder/notes.txt", "x"));
  EXPECT_EQ(files.readText("missing-folder/notes.txt"), std::nullopt);
}

TEST_F(FilesTest, AssetsAreReadByResourcePathInsideTheRootOnly) {
  writeFile(temp / "assets" / "Level" / "Level3.json", "{\"level\": 3}");
  writeFile(temp / "assets" / "Level" / "Level1.json", "{}");
  writeFile(temp / "assets" / "JoyStickPanel.json", "{}");
  writeFile(temp / "secret.txt", "outside");
  // Leads back to the assets root, so a listing that entered it would repeat files. The whole root
  // must give three: two levels and the panel.
  fs::create_directory_symlink(temp / "assets", temp / "assets" / "Level" / "again");

  EXPECT_EQ(files.readAssetText("Level/Level3.json"), "{\"level\": 3}");
  EXPECT_TRUE(files.assetExists("Level/Level3.json"));
  EXPECT_FALSE(files.assetExists("Level/Level9.json"));
  EXPECT_FALSE(files.assetExists("Level"));
  // The file exists at this path and at the absolute one below, so the missing value comes from
  // lying outside the root.
  EXPECT_EQ(files.readAssetText("../secret.txt"), std::nullopt);
  EXPECT_EQ(files.readAssetText((temp / "secret.txt").string()), std::nullopt);

  // Results are sorted and relative to the assets root, not to "Level", so they have the form
  // readAssetText takes.
  EXPECT_EQ(files.listAssetFiles("Level"), (std::vector<std::string>{"Level/Level1.json", "Level/Level3.json"}));
  EXPECT_EQ(files.listAssetFiles("").size(), 3u);
}

TEST_F(FilesTest, AppendFileNoticesAPartialLastLine) {
  struct Case {
    std::string existing;
    bool partial;
  };
  // An empty file has no line to be inside; otherwise the missing final newline decides.
  const Case cases[] = {{"", false}, {"done\n", false}, {"{\"seq\":1", true}};
  for (const Case& c : cases) {
    writeFile(temp / "data" / "log.jsonl", c.existing);
    AppendFile file = files.openAppend("log.jsonl");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.endedInsidePartialLine(), c.partial) << c.existing;
    EXPECT_TRUE(file.append("more\n"));
    // Nothing is inserted to close a partial line: the third case becomes {"seq":1more. The file
    // is read while still open, so the appended bytes must not wait for it to close.
    EXPECT_EQ(readFile(temp / "data" / "log.jsonl"), c.existing + "more\n");
  }
}

}  // namespace
}  // namespace dw
