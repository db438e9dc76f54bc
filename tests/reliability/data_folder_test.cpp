// A hostile data folder: whatever state the folder is in, the game plays on, says what is wrong in
// one log line about its store, keeps exit codes meaningful and never overwrites progress it could
// not read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

// Conditions that need their own mount: made inside a private mount namespace, gone after the run.
enum class Mount { None, ReadOnly, FullDisk };

// Runs `script` with sh in a private mount namespace; false (and no run) when mounts are not allowed.
bool mountNamespaceWorks() {
  static const int works = std::system(::geteuid() == 0 ? "unshare --mount true >/dev/null 2>&1"
                                                         : "unshare --mount --map-root-user true >/dev/null 2>&1");
  return works == 0;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct Case {
  const char* name;
  Mount mount;
  bool seedGoodStore;                          // a store holding LevelNum=5 exists before the run
  std::function<void(const fs::path&)> spoil;  // spoils the data folder before the run
  bool dataDirIsFile;                          // --data-dir names a regular file
  bool lockStore;                              // another process holds the store's lock during the run
  bool expectMovedAside;                       // the damaged file is kept beside a fresh store
  const char* storeLine;                       // what the one store line says
};

void writeBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string randomBytes(std::size_t n) {
  Seeded random(99);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random.next());
  return out;
}

class LockHolder {
 public:
  explicit LockHolder(const fs::path& db) {
    sqlite3_open_v2(db.c_str(), &connection_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(connection_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE progress SET value = value",
                 nullptr, nullptr, nullptr);
  }
  ~LockHolder() {
    sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(connection_);
  }

 private:
  sqlite3* connection_ = nullptr;
};

std::vector<std::string> storeLines(const std::string& output) {
  std::vector<std::string> out;
  for (const std::string& l : splitLines(output)) {
    if (dw::testing::matchesWhole(l, R"(^\[(warn|error)\] progress store.*)")) out.push_back(l);
  }
  return out;
}

TEST(HostileDataFolder, TheGamePlaysOnAndKeepsWhatItCouldNotRead) {
  const std::vector<Case> cases{
      {"read-only folder, empty", Mount::ReadOnly, false, nullptr, false, false, false, "cannot be used"},
      {"read-only folder with progress", Mount::ReadOnly, true, nullptr, false, false, false, "its progress is read"},
      {"a file where the folder should be", Mount::None, false, nullptr, true, false, false, "cannot be used"},
      {"full disk", Mount::FullDisk, true, nullptr, false, false, false, "not saved|cannot be used"},
      {"truncated store", Mount::None, true, [](const fs::path& db) { fs::resize_file(db, 1000); }, false, false, true,
       "is damaged"},
      {"store of random bytes", Mount::None, false, [](const fs::path& db) { writeBytes(db, randomBytes(8192)); }, false,
       false, true, "is damaged"},
      {"a folder named like the store", Mount::None, false, [](const fs::path& db) { fs::create_directory(db); }, false,
       false, true, "is damaged"},
      {"store locked by another process", Mount::None, true, nullptr, false, true, false, "cannot be used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mount != Mount::None && !mountNamespaceWorks()) {
      std::printf("[ skipped  ] %s: no private mounts here\n", c.name);
      continue;
    }
    TempDir work(std::string("folder-") + std::to_string(&c - cases.data()));
    const fs::path data = work / "data";
    const fs::path db = data / "progress.db";
    fs::create_directories(data);
    if (c.seedGoodStore) {
      ASSERT_EQ(runProgram({"run", "--headless", "--data-dir", data.string(), "--level", "5", "--seconds", "0.1"},
                           work / "seed.txt"),
                0);
    }
    if (c.spoil) c.spoil(db);
    const std::string before = fs::is_regular_file(db) ? readText(db) : "";
    fs::path dataDir = data;
    if (c.dataDirIsFile) {
      dataDir = work / "not-a-folder";
      writeBytes(dataDir, "keep me");
    }

    const std::vector<std::string> game{"run", "--headless", "--data-dir", dataDir.string(), "--level", "2", "--seconds", "1"};
    std::string output;
    int code = 0;
    if (c.mount == Mount::None) {
      std::optional<LockHolder> lock;
      if (c.lockStore) lock.emplace(db);
      code = runProgram(game, work / "run.txt", &output);
    } else {
      // Mount over the folder, spoil it, play, and keep the store's listing as the game left it.
      std::string setup = "mount -t tmpfs -o size=" + std::string(c.mount == Mount::FullDisk ? "1m" : "64k") +
                          " tmpfs " + quoted(work.path() / "mnt") + " && cp -a " + quoted(data.string() + "/.") + " " +
                          quoted(work.path() / "mnt");
      setup += " && mount --bind " + quoted(work.path() / "mnt") + " " + quoted(data);
      if (c.mount == Mount::ReadOnly) setup += " && mount -o remount,bind,ro " + quoted(data);
      if (c.mount == Mount::FullDisk) setup += " && (cat /dev/zero > " + quoted(data / "filler") + " 2>/dev/null; true)";
      std::string play = quoted(binary());
      for (const auto& a : game) play += " " + quoted(a);
      const std::string prefsCommand = quoted(binary()) + " prefs --data-dir " + quoted(data) + " > " +
                                       quoted(work / "inside-prefs.txt") + " 2>/dev/null";
      fs::create_directories(work / "mnt");
      const std::string script = setup + " && " + play + " > " + quoted(work / "run.txt") + " 2>&1; echo $? > " +
                                 quoted(work / "code.txt") + "; " + prefsCommand;
      const std::string command = std::string(::geteuid() == 0 ? "unshare --mount" : "unshare --mount --map-root-user") +
                                  " sh -c " + quoted(script);
      ASSERT_EQ(std::system(command.c_str()), 0);
      output = readText(work / "run.txt");
      code = std::stoi("0" + readText(work / "code.txt"));
    }

    EXPECT_EQ(code, 0) << output;
    const std::vector<std::string> lines = storeLines(output);
    ASSERT_EQ(lines.size(), 1u) << output;
    EXPECT_TRUE(dw::testing::containsMatch(lines[0], c.storeLine)) << lines[0];
    EXPECT_EQ(output.find("Assertion"), std::string::npos) << output;

    if (c.dataDirIsFile) {
      EXPECT_EQ(readText(dataDir), "keep me");
      continue;
    }
    if (c.mount == Mount::ReadOnly && c.seedGoodStore) {
      // The player's progress can still be read, though nothing can be saved.
      EXPECT_EQ(readText(work / "inside-prefs.txt"), "K9=5\nLevelNum=5\n");
    }
    if (c.expectMovedAside) {
      bool aside = false;
      for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.rfind("progress.db.corrupt-", 0) == 0 && !companion) {
          aside = true;
          if (!before.empty()) {
            EXPECT_TRUE(readText(entry.path()) == before) << "the damaged file is not kept as it was";
          }
        }
      }
      EXPECT_TRUE(aside);
      const auto after = prefs(data, work / "prefs.txt");
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(after->at("LevelNum"), "2") << "a fresh store is used";
    } else if (c.seedGoodStore && c.mount == Mount::None) {
      // The store it could not use still holds what it held.
      const auto after = prefs(data, work / "prefs.txt");
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(after->at("LevelNum"), "5");
    }
    if (c.mount == Mount::FullDisk) {
      EXPECT_EQ(readText(work / "inside-prefs.txt"), "K9=5\nLevelNum=5\n");
    }
  }
}

}  // namespace
}  // namespace dw::reliability
