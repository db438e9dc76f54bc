/*
 * Checks that integer progress saved under string keys survives reopening, damage to the file, a
 * lock held by someone else and a folder that cannot be used. Tests open a store on a temporary
 * data folder, close it by ending a scope, and open another to see what really reached the disk.
 * Helpers with their own SQLite connections read, alter or lock the same file from outside. The
 * order matters: damage is done while no store is open, since closing one may still write to the
 * file.
 */
#include "engine/storage/progress_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/text_pattern.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Runs SQL on a database file with a connection of its own, as another tool would.
void runSql(const fs::path& file, const std::string& sql) {
  // Opening creates the file when it does not exist, which the case with another program's
  // database depends on. ASSERT_EQ returns from the function on failure, so it can only be used
  // because this helper returns void.
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
  char* message = nullptr;
  const int code = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(code, SQLITE_OK) << (message ? message : "");
  // The message is allocated by SQLite and must go back through its own free function, which
  // accepts null when there was no error.
  sqlite3_free(message);
  sqlite3_close(database);
}

// The first column of the first row of a query on the file.
std::string queryText(const fs::path& file, const std::string& sql) {
  sqlite3* database = nullptr;
  // Read-only, so a query on a missing file does not create an empty database as a side effect.
  sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  // A failed prepare or a query without rows leaves the result empty. The text is copied before
  // the statement is finalized, because SQLite's buffer does not last beyond that.
  if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return result;
}

// Entries of the folder whose names start with the prefix.
std::vector<fs::path> entriesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  // Directory iteration has no defined order. After sorting, a plain name comes before the same
  // name with -shm or -wal added, so callers can take the first entry as the database itself.
  std::sort(found.begin(), found.end());
  return found;
}

// Must match the whole name, so the -wal and -shm companions of a moved file do not count as
// copies of their own.
const char* const kAsideName = R"(progress\.db\.corrupt-\d{8}T\d{6})";

class ProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setQuiet(true);
    files.setDataDirOverride(temp / "data");
  }
  void TearDown() override { log::setQuiet(false); }

  // Asks files each time, so the path follows when a test points the data folder somewhere else.
  fs::path dbPath() { return files.dataPath("progress.db"); }

  TempFolder temp;
  Files files;
};

// Reading with a default must not store that default: the key stays absent and the listing stays
// empty.
TEST_F(ProgressStoreTest, MissingKeysReadTheirDefaultAndAreNotCreated) {
  ProgressStore store(files);
  EXPECT_FALSE(store.inMemoryOnly());
  EXPECT_EQ(store.getInt("LevelNum", 13), 13);
  EXPECT_EQ(store.getInt("LevelNum"), 0);
  EXPECT_FALSE(store.hasKey("LevelNum"));
  EXPECT_TRUE(store.all().empty());
}

// The inner scope closes the first store, so the second can only get its values from the file. The
// int limits and 0 are included as values that a narrower column or a zero-means-absent rule would
// lose.
TEST_F(ProgressStoreTest, ValuesSurviveReopening) {
  {
    ProgressStore store(files);
    store.setInt("LevelNum", 3);
    store.setInt("K9", 2);
    store.setInt("K9", 3);  // overwrite
    store.setInt("Low", std::numeric_limits<int>::min());
    store.setInt("High", std::numeric_limits<int>::max());
    store.setInt("Zero", 0);
  }
  ProgressStore reopened(files);
  EXPECT_EQ(reopened.getInt("LevelNum", 13), 3);
  EXPECT_EQ(reopened.getInt("K9", 1), 3);
  EXPECT_EQ(reopened.getInt("Low"), std::numeric_limits<int>::min());
  EXPECT_EQ(reopened.getInt("High"), std::numeric_limits<int>::max());
  EXPECT_TRUE(reopened.hasKey("Zero")) << "a stored 0 is not an absent key";
  EXPECT_EQ(reopened.getInt("Zero", 5), 0);
}

TEST_F(ProgressStoreTest, EachWriteIsCommittedAtOnceInWalMode) {
  ProgressStore store(files);
  store.setInt("DogSelect", 2);
  // Another connection sees the value while the store is still open: nothing waits in a buffer.
  EXPECT_EQ(queryText(dbPath(), "SELECT value FROM progress WHERE key = 'DogSelect'"), "2");
  EXPECT_EQ(queryText(dbPath(), "PRAGMA journal_mode"), "wal");
}

// A scratch store (a data folder thrown away after the run) only skips waiting for the disk: each
// save is still committed at once and read back the same.
TEST_F(ProgressStoreTest, ScratchStoreCommitsTheSameValues) {
  {
    ProgressStore store(files, ProgressStore::Durability::Scratch);
    store.setInt("LevelNum", 4);
    store.setInt("LevelNum", 5);
    EXPECT_EQ(queryText(dbPath(), "SELECT value FROM progress WHERE key = 'LevelNum'"), "5");
    EXPECT_EQ(queryText(dbPath(), "PRAGMA journal_mode"), "wal");
  }
  ProgressStore reopened(files);
  EXPECT_EQ(reopened.getInt("LevelNum"), 5);
}

// The keys are saved in an order that differs from the sorted one, so a listing in insertion order
// would fail.
TEST_F(ProgressStoreTest, ListingIsSortedByKey) {
  ProgressStore store(files);
  store.setInt("ServiceComplete", 1);
  store.setInt("K9", 4);
  store.setInt("DogSelect", 2);
  store.setInt("LevelNum", 13);
  const std::vector<std::pair<std::string, int>> expected = {
      {"DogSelect", 2}, {"K9", 4}, {"LevelNum", 13}, {"ServiceComplete", 1}};
  EXPECT_EQ(store.all(), expected);
}

TEST_F(ProgressStoreTest, OutOfRangeStoredValuesReadClamped) {
  { ProgressStore store(files); }
  // The store opened and closed just above creates the table. Raw SQL is needed because setInt()
  // takes an int, while 1099511627776 is 2 to the power of 40, far beyond a 32-bit int, and must
  // read as the largest int instead of being cut to its low bits, which are 0.
  runSql(dbPath(), "INSERT INTO progress VALUES ('Huge', 1099511627776), ('Tiny', -1099511627776), ('Text', '12')");
  ProgressStore store(files);
  EXPECT_EQ(store.getInt("Huge"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.getInt("Tiny"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getInt("Text"), 12);
}

// A store with enough rows to span many pages, closed cleanly (no -wal left).
void makeLargeStore(Files& files) {
  ProgressStore store(files);
  // Each key has 39 characters, so 400 of them make 15,600 bytes of key text alone. That is more
  // than the 12,288 bytes up to which the damaged page case overwrites the file, so shortening the
  // keys or the loop could break that case.
  for (int i = 0; i < 400; ++i) store.setInt(fmt::format("key-{:04}-with-a-long-name-to-fill-pages", i), i);
}

// Each case spoils the file in its own way and then expects the same outcome: an empty store that
// works on disk, and one copy of the spoilt file kept beside it.
TEST_F(ProgressStoreTest, DamagedFilesAreMovedAsideAndAFreshStoreIsUsed) {
  struct Case {
    const char* kind;
    std::function<void(Files&, const fs::path&)> damage;
    bool asideIsFolder;
  };
  const Case cases[] = {
      {"garbage bytes", [](Files&, const fs::path& db) { writeFile(db, std::string(5000, '\xA7')); }, false},
      {"text file", [](Files&, const fs::path& db) { writeFile(db, "LevelNum=3\nK9=2\n"); }, false},
      {"truncated database",
       [](Files& files, const fs::path& db) {
         makeLargeStore(files);
         // A SQLite file consists of whole pages, so half its size plus 100 bytes ends in the
         // middle of a page as well as losing the later ones.
         fs::resize_file(db, fs::file_size(db) / 2 + 100);
       },
       false},
      {"damaged page",
       [](Files& files, const fs::path& db) {
         makeLargeStore(files);
         std::string bytes = readFile(db);
         // Overwrites offsets 4104 to 12287. The first 4096 bytes, with the file header, stay
         // intact, so the file still looks like a database from its start and the damage only
         // shows when later content is checked.
         for (std::size_t i = 4096 + 8; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(i * 31);
         writeFile(db, bytes);
       },
       false},
      {"another program's database",
       [](Files&, const fs::path& db) { runSql(db, "PRAGMA application_id = 7; CREATE TABLE notes (text TEXT)"); }, false},
      {"a folder in its place", [](Files&, const fs::path& db) { fs::create_directories(db / "inner"); }, true},
      // Our own file with something more or other in it is not taken for progress either.
      {"a store carrying a trigger",
       [](Files& files, const fs::path& db) {
         { ProgressStore(files).setInt("K9", 5); }
         // If this file were accepted, the trigger would empty the table after each insert, so
         // progress would vanish as it was saved.
         runSql(db, "CREATE TRIGGER wipe AFTER INSERT ON progress BEGIN DELETE FROM progress; END");
       },
       false},
      {"a store carrying a view",
       [](Files& files, const fs::path& db) {
         { ProgressStore(files).setInt("K9", 5); }
         // The table and its row are still intact here; the additional view alone is enough for
         // the file to be set aside.
         runSql(db, "CREATE VIEW everything AS SELECT * FROM progress");
       },
       false},
      {"a store of another schema version",
       [](Files& files, const fs::path& db) {
         { ProgressStore(files).setInt("K9", 5); }
         // The K9 row is still readable, but the fresh store must not show it, since the data
         // belongs to a different schema version.
         runSql(db, "PRAGMA user_version = 9");
       },
       false},
      {"a marked store without its table",
       [](Files& files, const fs::path& db) {
         { ProgressStore(files).setInt("K9", 5); }
         runSql(db, "DROP TABLE progress");
       },
       false},
      {"the log of another database beside it",
       [](Files& files, const fs::path& db) {
         { ProgressStore(files).setInt("K9", 5); }
         // A valid log of another WAL database, copied while that database is open (closing would fold it in).
         const fs::path other = db.parent_path() / "other.db";
         sqlite3* database = nullptr;
         ASSERT_EQ(sqlite3_open(other.c_str(), &database), SQLITE_OK);
         // Automatic checkpoints are off, so the new table and its row stay in the log instead of
         // being moved into other.db.
         sqlite3_exec(database, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes (text TEXT); "
                                "INSERT INTO notes VALUES ('not progress')", nullptr, nullptr, nullptr);
         // The store was closed before this, which removes its own log, so the target name is
         // free; copy_file would throw if it existed.
         fs::copy_file(other.string() + "-wal", db.string() + "-wal");
         sqlite3_close(database);
         fs::remove(other);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Starts each case with an empty folder, so copies set aside by earlier cases are not counted
    // in this one.
    fs::remove_all(temp / "data");
    fs::create_directories(temp / "data");
    files.setDataDirOverride(temp / "data");
    c.damage(files, dbPath());
    // Taken before any store opens the file, so the comparison below shows whether the move
    // changed it. A folder has no bytes to read and is recognised by its inner folder instead.
    const std::string damagedBytes = c.asideIsFolder ? "" : readFile(dbPath());
    {
      ProgressStore store(files);
      EXPECT_FALSE(store.inMemoryOnly());
      EXPECT_TRUE(store.all().empty());
      store.setInt("LevelNum", 5);
    }
    ProgressStore reopened(files);
    EXPECT_EQ(reopened.getInt("LevelNum"), 5) << "the fresh store persists";

    // The copy moved aside (its -wal and -shm, when it had them, sit beside it).
    std::vector<fs::path> aside = entriesStartingWith(temp / "data", "progress.db.corrupt-");
    std::erase_if(aside, [](const fs::path& p) { return !testing::matchesWhole(p.filename().string(), kAsideName); });
    ASSERT_EQ(aside.size(), 1u);
    if (c.asideIsFolder) {
      EXPECT_TRUE(fs::is_directory(aside[0] / "inner"));
    } else {
      // Compared as a bool, so a failure does not print thousands of binary bytes.
      EXPECT_TRUE(readFile(aside[0]) == damagedBytes) << "the damaged file is kept as it was";
    }
  }
}

TEST_F(ProgressStoreTest, CompanionFilesMoveAsideWithTheDamagedFile) {
  writeFile(dbPath(), std::string(4096, 'x'));
  writeFile(temp / "data" / "progress.db-wal", "old log");
  writeFile(temp / "data" / "progress.db-shm", "old shared memory");
  { ProgressStore store(files); }
  const std::vector<fs::path> aside = entriesStartingWith(temp / "data", "progress.db.corrupt-");
  // The database, -shm and -wal each move and keep one common base name, which sorts first and so
  // serves below to build the other two.
  ASSERT_EQ(aside.size(), 3u);
  EXPECT_TRUE(fs::exists(aside[0].string() + "-shm")) << "shared memory is scratch: only its presence matters";
  EXPECT_EQ(readFile(aside[0].string() + "-wal"), "old log");
}

// The time in the name goes down to seconds only, so two moves in quick succession would collide
// unless the second picks a different name. The second write replaces the fresh database that the
// first store left behind.
TEST_F(ProgressStoreTest, TwoDamagedFilesInOneSecondKeepBothCopies) {
  writeFile(dbPath(), "first damage");
  { ProgressStore store(files); }
  writeFile(dbPath(), "second damage");
  { ProgressStore store(files); }
  const std::vector<fs::path> aside = entriesStartingWith(temp / "data", "progress.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(readFile(aside[0]), readFile(aside[1]));
}

// Another connection holding the write lock, as another game process on the same folder would.
class WriteLock {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would take it only at the
  // first write. Nothing is changed under the lock, so the rollback on release has nothing to
  // undo.
  explicit WriteLock(const fs::path& db) {
    sqlite3_open(db.c_str(), &connection_);
    sqlite3_exec(connection_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  ~WriteLock() { release(); }
  // May be called more than once: the pointer is cleared after closing, so the destructor does
  // nothing after an explicit release.
  void release() {
    if (!connection_) return;
    sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(connection_);
    connection_ = nullptr;
  }

 private:
  sqlite3* connection_ = nullptr;
};

// Saves that meet a lock held past the busy timeout wait, and are written in order with the next
// save that can be, or when the store closes: the file always ends with every key's last value.
TEST_F(ProgressStoreTest, SavesThatMeetALockAreWrittenWithTheNextSaveOrAtClose) {
  // The lock is released before the store closes in both rounds. What differs is whether another
  // save follows: without one, closing the store is the last chance to write the pending values.
  for (const bool closeWhileLocked : {false, true}) {
    SCOPED_TRACE(closeWhileLocked ? "written at close" : "written with the next save");
    fs::remove_all(temp / "data");
    files.setDataDirOverride(temp / "data");
    {
      ProgressStore store(files);
      store.setInt("LevelNum", 2);
      WriteLock lock(dbPath());
      store.setInt("K9", 5);
      store.setInt("LevelNum", 3);
      // LevelNum=2 was committed before the lock, so the two saves made under it, K9 and
      // LevelNum=3, are the ones waiting.
      EXPECT_EQ(store.pendingSaves(), 2u);
      EXPECT_EQ(store.getInt("K9"), 5) << "a pending save is read back";
      lock.release();
      if (!closeWhileLocked) {
        // This save has to write the two waiting ones as well, which brings the count back to 0.
        store.setInt("Service", 1);
        EXPECT_EQ(store.pendingSaves(), 0u);
      }
    }
    // LevelNum reads 3, not the 2 that was committed first, so the later save won. It was stored
    // before K9 but is listed after it, as the rows come back by key.
    EXPECT_EQ(queryText(dbPath(), "SELECT group_concat(key || '=' || value, ' ') FROM progress"),
              closeWhileLocked ? "K9=5 LevelNum=3" : "K9=5 LevelNum=3 Service=1");
  }
}

TEST_F(ProgressStoreTest, FallsBackToMemoryWhenNoFileCanBeUsed) {
  writeFile(temp / "blocker", "a file where the data folder should be");
  // The parent of this path is a regular file, so the data folder cannot be created and no
  // database can be opened there.
  files.setDataDirOverride(temp / "blocker" / "data");
  ProgressStore store(files);
  EXPECT_TRUE(store.inMemoryOnly());
  EXPECT_EQ(store.getInt("LevelNum", 13), 13);
  store.setInt("LevelNum", 4);
  EXPECT_EQ(store.getInt("LevelNum", 13), 4) << "this run still sees its writes";
}

}  // namespace
}  // namespace dw
