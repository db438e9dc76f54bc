#pragma once
// The progress store: integers by key that survive restarts, kept in "progress.db" (SQLite) in the
// data folder. Values are held as 64-bit integers on disk; the game reads and writes 32-bit ints, so a
// stored value outside the int range (written by another tool) reads clamped to INT_MIN / INT_MAX.
// A damaged file is moved aside and a fresh store used; the game never stops over its progress.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dw {

class Files;

class ProgressStore {
 public:
  /// Whether each save waits until the disk has it (a player's progress), or not (a data folder
  /// thrown away after the run, as the bots' own: a crash loses nothing anyone keeps).
  enum class Durability { Synced, Scratch };
  /// Opens (or creates) "progress.db" in the data folder of `files`.
  explicit ProgressStore(Files& files, Durability durability = Durability::Synced);
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  /// The stored value, or `defaultValue` when the key is absent; reading never creates a key.
  int getInt(std::string_view key, int defaultValue) const;
  /// The stored value, or 0 when the key is absent.
  int getInt(std::string_view key) const { return getInt(key, 0); }
  /// Stores the value in one durable transaction. A save that cannot be written (another process
  /// holds the store longer than the busy timeout, the disk is full) stays pending and is read back
  /// this run; pending saves are written, in the order they were made and before this one, with the
  /// next save that can be, and at the latest when the store closes. One log line per outage.
  void setInt(std::string_view key, int value);
  /// Saves made but not yet written.
  std::size_t pendingSaves() const { return pending_.size(); }
  /// True when the key has a value.
  bool hasKey(std::string_view key) const;
  /// Every key and value, sorted by key (byte order).
  std::vector<std::pair<std::string, int>> all() const;

  /// True when no file could be used and values last only for this run.
  bool inMemoryOnly() const { return database_ == nullptr; }
  /// Path of the database file.
  const std::filesystem::path& path() const { return path_; }

 private:
  enum class OpenResult { Opened, Damaged, Unavailable };

  OpenResult open(std::string& reason);
  OpenResult inspect(std::string& applicationId, std::string& reason);
  void close();
  bool loadReadOnly();
  bool moveAside(Files& files, const std::string& reason);
  static int clampToInt(std::int64_t value);
  // Writes every pending save in one transaction; false (nothing written) when the store refuses.
  bool writePending(int& code);
  void closeWritingPending();

  std::filesystem::path path_;
  Durability durability_;
  sqlite3* database_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool openBusy_ = false;     // the last open failed because another connection held the file
  bool saveFailing_ = false;  // saves fail since the last one that worked, and that was logged
  std::vector<std::string> pending_;  // keys whose latest value is not written yet, oldest first
  // Every value, loaded at open and updated by each write: reads need no query and stay consistent
  // with what the game wrote even when the disk refuses a write.
  std::map<std::string, std::int64_t, std::less<>> values_;
};

}  // namespace dw
