// Sixteen processes saving into one data folder at once, as sixteen game windows on one account
// would: every process's every save reaches the store, which ends with each key's last value. Each
// writer is this test program again, started in its writer role by the environment.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/storage/progress_store.h"
#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

constexpr const char* kWriterRole = "DOGWORK_STORE_WRITER";  // "DIR:ID:SAVES"
constexpr int kKeysPerWriter = 5;

// The writer role: SAVES saves spread over this writer's keys, each value one more than the last.
TEST(StoreContention, Writer) {
  const char* role = std::getenv(kWriterRole);
  if (!role) GTEST_SKIP() << "run by StoreContention.SixteenProcessesLoseNoSave";
  const std::string text = role;
  const auto first = text.find(':'), second = text.find(':', first + 1);
  const std::string dir = text.substr(0, first);
  const int id = std::stoi(text.substr(first + 1, second - first - 1));
  const int saves = std::stoi(text.substr(second + 1));
  Files files;
  files.setDataDirOverride(dir);
  ProgressStore store(files);
  ASSERT_FALSE(store.inMemoryOnly());
  for (int i = 0; i < saves; ++i) store.setInt("W" + std::to_string(id) + "_" + std::to_string(i % kKeysPerWriter), i);
}

TEST(StoreContention, SixteenProcessesLoseNoSave) {
  if (std::getenv(kWriterRole)) GTEST_SKIP();
  const int writers = 16;
  const int saves = static_cast<int>(knob("DOGWORK_STORE_SAVES", 100));
  TempDir work("store-contention");
  const fs::path data = work / "data";
  fs::create_directories(data);
  std::vector<pid_t> children;
  for (int id = 0; id < writers; ++id) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string role = data.string() + ":" + std::to_string(id) + ":" + std::to_string(saves);
      ::setenv(kWriterRole, role.c_str(), 1);
      // A sharded test run must not shard the writer away.
      for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"}) ::unsetenv(v);
      const int out = ::open((work / ("writer" + std::to_string(id) + ".txt")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl("/proc/self/exe", "dwtests", "--gtest_filter=StoreContention.Writer", nullptr);
      ::_exit(127);
    }
    children.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  std::string outputs;
  for (int id = 0; id < writers; ++id) outputs += readText(work / ("writer" + std::to_string(id) + ".txt"));
  std::string problems;
  for (const std::string& line : splitLines(outputs))
    if (line.find("[info]") == std::string::npos && line.find("[ ") != 0) problems += line + "\n";
  EXPECT_EQ(failed, 0) << problems.substr(0, 4000);

  // Every key holds the last value its writer saved.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* select = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &select, nullptr), SQLITE_OK);
  std::map<std::string, long long> stored;
  while (sqlite3_step(select) == SQLITE_ROW) {
    stored[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = sqlite3_column_int64(select, 1);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  int lost = 0;
  std::string wrong;
  for (int id = 0; id < writers; ++id) {
    for (int k = 0; k < kKeysPerWriter; ++k) {
      const std::string key = "W" + std::to_string(id) + "_" + std::to_string(k);
      // The last save of key k: the largest i below `saves` with i % keys == k.
      const long long last = (saves - 1) - ((saves - 1 - k) % kKeysPerWriter);
      const auto found = stored.find(key);
      if (found == stored.end() || found->second != last) {
        ++lost;
        wrong += " " + key + "=" + (found == stored.end() ? std::string("none") : std::to_string(found->second)) + " (saved " +
                 std::to_string(last) + ")";
      }
    }
  }
  EXPECT_EQ(lost, 0) << "keys without their last value, of " << writers * kKeysPerWriter << ":" << wrong;
  std::printf("[ store    ] %d processes x %d saves into one folder: %d keys without their last value\n", writers, saves, lost);
}

}  // namespace
}  // namespace dw::reliability
