#include "engine/storage/progress_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <ctime>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/data_sync.h"
#include "engine/platform/files.h"

namespace dw {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours ("Dwk1"), so a database of another program is not taken for progress.
constexpr std::int64_t kApplicationId = 0x44776B31;
constexpr int kBusyTimeoutMs = 2000;
constexpr int kClosingBusyTimeoutMs = 30000;
constexpr int kOpenAttempts = 5;
// The layout of the file; a store of another version is not read as this one.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
// The whole schema of a store, as SQLite keeps it: one table, nothing else (no trigger, view or index).
constexpr const char* kStoredTable =
    "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// Every (type, name, sql) of the schema, "|"-joined a row; false when it cannot be read.
int readSchema(sqlite3* database, std::vector<std::string>& rows) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(database, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", -1, &statement, nullptr);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < 3; ++i) {
      const unsigned char* text = sqlite3_column_text(statement, i);
      row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Runs one statement to its end; the first column of its first row goes to `firstValue` when given.
int run(sqlite3* database, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(statement);
  if (code == SQLITE_ROW && firstValue) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    *firstValue = text ? reinterpret_cast<const char*>(text) : "";
  }
  while (code == SQLITE_ROW) code = sqlite3_step(statement);
  sqlite3_finalize(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Failures that say nothing about the file itself (it is locked, the disk is full, memory ran out):
// moving the file aside would throw good progress away.
bool isPassingTrouble(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:  // a folder or file we may not write (read-only disk, permissions): not damage
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

bool isBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

std::string utcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return text;
}

}  // namespace

ProgressStore::ProgressStore(Files& files, Durability durability)
    : path_(files.dataPath("progress.db")), durability_(durability) {
  std::string reason;
  OpenResult result = open(reason);
  // Other processes opening or writing the same store at the same moment: wait for them a while
  // (each try waits the busy timeout) rather than play the whole run unsaved.
  for (int attempt = 0; result == OpenResult::Unavailable && openBusy_ && attempt < kOpenAttempts; ++attempt) {
    close();
    reason.clear();
    result = open(reason);
  }
  if (result == OpenResult::Damaged) {
    const std::string damage = reason;
    close();
    if (moveAside(files, damage)) result = open(reason);
  }
  if (result != OpenResult::Opened) {
    close();
    values_.clear();
    // The file may still be readable (a read-only disk): the player keeps their progress, unsaved.
    const bool readable = result == OpenResult::Unavailable && loadReadOnly();
    log::error("progress store {} cannot be used ({}); {}", path_.string(), reason,
               readable ? "its progress is read, and changes are kept in memory for this run only"
                        : "progress is kept in memory for this run only");
  }
  persistDataFolder();  // a new store, or a damaged one moved aside
}

bool ProgressStore::loadReadOnly() {
  std::error_code error;
  if (!fs::is_regular_file(path_, error)) return false;
  // A plain read-only connection first: it honours another process's locks. On a read-only disk a
  // WAL database cannot be opened that way (its shared-memory file cannot be made), so then the file
  // is read as immutable: no locks, no log; nothing can write it there anyway.
  for (const bool immutable : {false, true}) {
    const std::string uri = "file:" + path_.string() + (immutable ? "?immutable=1" : "");
    sqlite3* reader = nullptr;
    int code = sqlite3_open_v2(uri.c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::map<std::string, std::int64_t, std::less<>> loaded;
    sqlite3_stmt* select = nullptr;
    if (code == SQLITE_OK) {
      sqlite3_busy_timeout(reader, kBusyTimeoutMs);
      code = sqlite3_prepare_v2(reader, "SELECT key, value FROM progress", -1, &select, nullptr);
    }
    while (code == SQLITE_OK && (code = sqlite3_step(select)) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(select, 0);
      if (key) loaded[reinterpret_cast<const char*>(key)] = sqlite3_column_int64(select, 1);
      code = SQLITE_OK;
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(reader);
    if (code == SQLITE_DONE) {
      values_ = std::move(loaded);
      return true;
    }
    if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED) return false;  // being written: do not guess
  }
  return false;
}

ProgressStore::~ProgressStore() { closeWritingPending(); }

ProgressStore::OpenResult ProgressStore::open(std::string& reason) {
  values_.clear();
  openBusy_ = false;
  reason.clear();
  std::error_code error;
  const fs::file_status status = fs::status(path_, error);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    reason = "not a regular file";
    return OpenResult::Damaged;
  }
  std::string applicationId = "0";
  if (fs::exists(status) && fs::file_size(path_, error) > 0) {
    const OpenResult inspected = inspect(applicationId, reason);
    if (inspected != OpenResult::Opened) return inspected;
  }

  auto fail = [&](int code) {
    if (reason.empty()) reason = database_ ? sqlite3_errmsg(database_) : sqlite3_errstr(code);
    openBusy_ = isBusy(code);
    return isPassingTrouble(code) ? OpenResult::Unavailable : OpenResult::Damaged;
  };
  int code = sqlite3_open_v2(path_.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) return fail(code);
  sqlite3_busy_timeout(database_, kBusyTimeoutMs);  // another process briefly holding the lock is waited for, not an error

  // Durability: in WAL mode a commit is one append to the log, and synchronous=FULL syncs that append
  // before the write returns, so progress the game was told is saved survives a crash or a power cut;
  // an interrupted write never touches the main file. (NORMAL would be faster but may lose the last
  // commits on power loss; a rollback journal would need more syncs per write.) A build without WAL
  // support keeps whatever journal mode it reports. A scratch store (a folder removed after the run)
  // does not sync at all.
  std::string journalMode;
  if ((code = run(database_, "PRAGMA journal_mode=WAL", &journalMode)) != SQLITE_OK) return fail(code);
  if (journalMode != "wal") log::debug("progress store journal mode is {}", journalMode);
  const char* sync = durability_ == Durability::Synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF";
  if ((code = run(database_, sync)) != SQLITE_OK) return fail(code);
  if (applicationId == "0") {
    // A new store (or one from before the marks) gets its table and its marks in one transaction.
    // (applicationId "0" here: none yet, or marks to be renewed.)
    const std::string create = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT",
                                           kCreateTable, kApplicationId, kSchemaVersion);
    if ((code = sqlite3_exec(database_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
      reason = sqlite3_errmsg(database_);
      sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(code);
    }
  }

  sqlite3_stmt* select = nullptr;
  if ((code = sqlite3_prepare_v2(database_, "SELECT key, value FROM progress", -1, &select, nullptr)) != SQLITE_OK) return fail(code);
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(select, 0);
    if (key) values_[reinterpret_cast<const char*>(key)] = sqlite3_column_int64(select, 1);
  }
  sqlite3_finalize(select);
  if (code != SQLITE_DONE) return fail(code);

  // An upsert is a single statement, so in autocommit mode each write is its own atomic transaction.
  code = sqlite3_prepare_v2(database_,
                            "INSERT INTO progress (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
  if (code != SQLITE_OK) return fail(code);
  return OpenResult::Opened;
}

// Checks an existing file through a read-only connection, which changes nothing: a read-write
// connection would switch another program's database to WAL, and closing it would fold a damaged
// file's -wal into it and delete the log that belongs to the copy moved aside.
ProgressStore::OpenResult ProgressStore::inspect(std::string& applicationId, std::string& reason) {
  sqlite3* reader = nullptr;
  int code = sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_busy_timeout(reader, kBusyTimeoutMs);
    std::string integrity;
    code = run(reader, "PRAGMA integrity_check(1)", &integrity);
    if (code == SQLITE_OK && integrity != "ok") {
      reason = "integrity check: " + integrity;
      sqlite3_close_v2(reader);
      return OpenResult::Damaged;
    }
    if (code == SQLITE_OK) code = run(reader, "PRAGMA application_id", &applicationId);
    std::string version;
    if (code == SQLITE_OK) code = run(reader, "PRAGMA user_version", &version);
    std::vector<std::string> schema;
    if (code == SQLITE_OK) code = readSchema(reader, schema);
    if (code == SQLITE_OK) {
      // Ours: our application id and schema version (stores from before the version mark have
      // version 0, and from before the id mark neither), and exactly our one table. Anything else (another program's database, a store
      // carrying triggers or views, a log of another database replayed onto it) is not used.
      const bool marked = applicationId == std::to_string(kApplicationId);
      std::string wrong;
      if (!marked && applicationId != "0") {
        wrong = "a database of another program (application id " + applicationId + ")";
      } else if (version != "0" && !(marked && version == std::to_string(kSchemaVersion))) {
        wrong = "schema version " + version + ", this program reads version " + std::to_string(kSchemaVersion);
      } else if (schema.empty() && !marked) {
        // A store another process is making this moment (its table and marks come in one transaction).
      } else if (schema != std::vector<std::string>{std::string("table|progress|") + kStoredTable}) {
        wrong = schema.empty() ? "a marked store without the progress table"
                               : fmt::format("a schema other than the progress table ({} entr{})", schema.size(),
                                             schema.size() == 1 ? "y" : "ies");
      }
      if (!wrong.empty()) {
        reason = wrong;
        sqlite3_close_v2(reader);
        return OpenResult::Damaged;
      }
      if (version != std::to_string(kSchemaVersion)) applicationId = "0";  // marked again by open()
    }
  }
  if (code == SQLITE_OK) {
    sqlite3_close_v2(reader);
    return OpenResult::Opened;
  }
  reason = reader ? sqlite3_errmsg(reader) : sqlite3_errstr(code);
  sqlite3_close_v2(reader);
  openBusy_ = isBusy(code);
  return isPassingTrouble(code) ? OpenResult::Unavailable : OpenResult::Damaged;
}

void ProgressStore::close() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(database_);  // the last connection checkpoints the log and removes -wal and -shm
  database_ = nullptr;
}

bool ProgressStore::moveAside(Files& files, const std::string& reason) {
  fs::path aside = path_;
  aside += ".corrupt-" + utcStamp();
  // Two damaged files within one second must not overwrite each other.
  const fs::path stamped = aside;
  for (int attempt = 2; files.exists(aside); ++attempt) {
    aside = stamped;
    aside += "-" + std::to_string(attempt);
  }
  std::error_code error;
  if (!files.rename(path_, aside, error)) {
    log::error("progress store {} is damaged ({}) and cannot be moved aside: {}", path_.string(), reason, error.message());
    return false;
  }
  // Its log and shared-memory files belong to it, named so that SQLite would pair them again.
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path companion = path_;
    companion += suffix;
    fs::path companionAside = aside;
    companionAside += suffix;
    if (files.exists(companion) && !files.rename(companion, companionAside, error))
      log::warn("cannot move {} aside: {}", companion.string(), error.message());
  }
  log::warn("progress store {} is damaged ({}); moved aside as {}, starting a fresh store", path_.string(), reason,
            aside.filename().string());
  return true;
}

int ProgressStore::getInt(std::string_view key, int defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? defaultValue : clampToInt(found->second);
}

void ProgressStore::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  if (!database_) return;
  // A key saved again while pending keeps its place; its latest value is what gets written.
  if (std::find(pending_.begin(), pending_.end(), key) == pending_.end()) pending_.emplace_back(key);
  int code = SQLITE_OK;
  if (writePending(code)) {
    saveFailing_ = false;
    persistDataFolder();
  } else if (!saveFailing_) {
    // One line while saves keep failing (a lock held for long, a full disk); a save that works again re-arms it.
    saveFailing_ = true;
    log::warn("progress store: {} = {} not saved yet: {}; kept in memory and written with the next save that can be, "
              "later failures are not logged until one works",
              key, value, sqlite3_errstr(code));
  }
}

bool ProgressStore::writePending(int& code) {
  if (pending_.empty()) return true;
  // Several saves go in one transaction: all of them or none, in the order they were made.
  const bool several = pending_.size() > 1;
  if (several && (code = run(database_, "BEGIN IMMEDIATE")) != SQLITE_OK) return false;
  for (const std::string& key : pending_) {
    const std::int64_t value = values_[key];
    // Logged before the commit: after a crash the store holds this value or the one before it.
    log::info("progress store: saving {} = {}", key, value);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert_, 2, value);
    code = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (code != SQLITE_DONE) break;
    code = SQLITE_OK;
  }
  if (several) {
    if (code == SQLITE_OK) code = run(database_, "COMMIT");
    if (code != SQLITE_OK) run(database_, "ROLLBACK");
  }
  if (code != SQLITE_OK) return false;
  pending_.clear();
  return true;
}

void ProgressStore::closeWritingPending() {
  if (database_ && !pending_.empty()) {
    // The last chance for saves that waited: wait longer for the other process than a frame could.
    sqlite3_busy_timeout(database_, kClosingBusyTimeoutMs);
    int code = SQLITE_OK;
    const std::size_t count = pending_.size();
    if (writePending(code)) {
      log::info("progress store: {} pending save{} written at close", count, count == 1 ? "" : "s");
      persistDataFolder();
    } else {
      std::string lost;
      for (const std::string& key : pending_) lost += fmt::format(" {}={}", key, values_[key]);
      log::error("progress store: {} save{} could not be written ({}):{}", count, count == 1 ? "" : "s", sqlite3_errstr(code), lost);
    }
  }
  close();
}

bool ProgressStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::pair<std::string, int>> ProgressStore::all() const {
  std::vector<std::pair<std::string, int>> result;
  result.reserve(values_.size());
  for (const auto& [key, value] : values_) result.emplace_back(key, clampToInt(value));
  return result;
}

int ProgressStore::clampToInt(std::int64_t value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace dw
