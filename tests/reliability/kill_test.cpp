// Progress that survives a kill: the game is played headless by seeded random input through level
// changes, next, restart and the set button, and SIGKILLed at random moments. After every kill the
// store must pass SQLite's integrity check, `dogwork prefs` must work, and every key must hold a value
// the game wrote before the kill: the last one it began to save, or, when that save was cut short, the
// one before. The analytics log may end in a partial line; the next run starts on a new line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/analytics/analytics.h"
#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

// The plain build's pass of the suites makes the 200 kills; the sanitizer build's pass, whose
// programs start several times slower, adds a quarter of them under the sanitizers.
#if DOGWORK_ASAN
constexpr int kDefaultKills = 50;
#else
constexpr int kDefaultKills = 200;
#endif

// "progress store: saving KEY = VALUE", logged just before each commit.
const char* const kSaving = R"(\[info\] progress store: saving (\S+) = (-?[0-9]+))";

std::string integrityOf(const fs::path& db) {
  sqlite3* connection = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
      result.clear();
      int code;
      while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!result.empty()) result += "; ";
        result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
      if (code != SQLITE_DONE) result += std::string(" (") + sqlite3_errmsg(connection) + ")";
    } else {
      result = sqlite3_errmsg(connection);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(connection);
  return result;
}

// What one lane of runs on one data folder saw, checked after every run.
class Lane {
 public:
  Lane(int index, std::uint64_t seed) : dir_("kill-" + std::to_string(index)), random_(seed) {}

  // One run of a few seconds of run time, killed after `delay` unless it ends first. Returns true
  // when it was killed; records failures through gtest.
  bool playOnce(std::chrono::duration<double> delay, const std::vector<int>& levels) {
    const int level = levels[random_.below(levels.size())];
    const std::uint64_t monkey = random_.next() % 1000000;
    if (random_.below(8) == 0) breakAnalyticsTail();
    std::vector<std::string> args{"run", "--headless", "--data-dir", dir_.path().string(), "--monkey",
                                  std::to_string(monkey), "--seconds", "2", "--dt", "0.0333333"};
    // Most runs pick a level as a player resuming would; the rest resume where the last run left off.
    if (random_.below(4) != 0) {
      args.push_back("--level");
      args.push_back(std::to_string(level));
    }
    const std::size_t logBefore = readText(dir_ / "dogwork.log").size();
    Ended ended;
    {
      Child child(args, dir_ / "run.txt");
      ended = child.waitOrKill(delay);
    }
    const std::string what = "run " + std::to_string(runs_) + " (level " + std::to_string(level) + ", monkey " +
                             std::to_string(monkey) + (ended.killed ? ", killed" : ", ended") + ")";
    ++runs_;
    EXPECT_EQ(ended.signal, 0) << what << ": died of signal " << ended.signal << "\n" << readText(dir_ / "run.txt");
    if (!ended.killed) {
      EXPECT_EQ(ended.exitCode, 0) << what << "\n" << readText(dir_ / "run.txt");
    }
    check(what, logBefore, ended.killed);
    return ended.killed;
  }

  // The wall time of one whole run, to spread the kills over it.
  double measureRun(const std::vector<int>& levels) {
    const auto begin = std::chrono::steady_clock::now();
    playOnce(std::chrono::seconds(600), levels);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }

  Seeded& random() { return random_; }
  /// Saves the game began in this lane's runs.
  int saves() const { return saves_; }

 private:
  // A partial event line as a kill in the middle of a write would leave it.
  void breakAnalyticsTail() {
    const std::string before = readText(dir_ / "analytics.jsonl");
    if (!before.empty() && before.back() != '\n') return;  // a run that wrote nothing left the last one
    const std::string partial = R"({"session":"00000000-dead","seq":7,"game_ti)";
    std::ofstream(dir_ / "analytics.jsonl", std::ios::app | std::ios::binary) << partial;
    partials_.push_back(partial);
  }

  void check(const std::string& what, std::size_t logBefore, bool killed) {
    const fs::path db = dir_ / "progress.db";
    if (fs::exists(db)) {
      EXPECT_EQ(integrityOf(db), "ok") << what;
    }
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
          << what << ": a kill made the store look damaged: " << entry.path();
    }

    // The saves this run began, in order, after those of the earlier runs.
    const std::string log = readText(dir_ / "dogwork.log");
    std::map<std::string, std::string> lastOfRun;
    for (const std::string& line : splitLines(log.substr(std::min(logBefore, log.size())))) {
      if (const auto m = dw::testing::firstMatch(line, kSaving)) {
        const std::string& key = (*m)[1];
        if (!lastOfRun.count(key)) previousCommitted_[key] = committed_.count(key) ? committed_[key] : "";
        lastOfRun[key] = (*m)[2];
        ++saves_;
        committed_[key] = (*m)[2];
      }
    }
    const auto stored = prefs(dir_.path(), dir_ / "prefs.txt");
    ASSERT_TRUE(stored.has_value()) << what << ": dogwork prefs failed: " << readText(dir_ / "prefs.txt");
    for (const auto& [key, value] : *stored) {
      EXPECT_TRUE(committed_.count(key)) << what << ": " << key << "=" << value << " was never written";
    }
    for (const auto& [key, last] : committed_) {
      const auto found = stored->find(key);
      const std::string have = found == stored->end() ? "" : found->second;
      if (have == last) continue;
      // Only the last save of a killed run may be missing, and then the value before it stays.
      const bool cutShort = killed && lastOfRun.count(key) && have == previousCommitted_[key];
      EXPECT_TRUE(cutShort) << what << ": " << key << " holds '" << have << "', last saved '" << last << "'";
      if (cutShort) committed_[key] = have;
    }

    // The analytics log: every line is a whole event but for the partial ones, each on its own line.
    const std::string text = readText(dir_ / "analytics.jsonl");
    std::size_t whole = 0;
    for (const std::string& line : splitLines(text)) {
      if (nlohmann::json::parse(line, nullptr, false).is_object()) {
        ++whole;
        continue;
      }
      const bool known = std::find(partials_.begin(), partials_.end(), line) != partials_.end();
      EXPECT_TRUE(known || line == splitLines(text).back()) << what << ": a broken line in the analytics log: " << line;
    }
    EXPECT_EQ(Analytics::parseLog(text).size(), whole) << what;
  }

  TempDir dir_;
  Seeded random_;
  int runs_ = 0;
  int saves_ = 0;
  std::map<std::string, std::string> committed_, previousCommitted_;
  std::vector<std::string> partials_;
};

TEST(KilledRuns, ProgressAndTheAnalyticsLogSurviveSigkill) {
  const int kills = static_cast<int>(knob("DOGWORK_KILLS", kDefaultKills));
  const int lanes = static_cast<int>(knob("DOGWORK_KILL_LANES", 4));
  const std::vector<int> levels = levelNumbers();
  ASSERT_FALSE(levels.empty());
  std::atomic<int> killed{0}, ended{0}, saves{0};
  std::vector<std::thread> threads;
    for (int i = 0; i < lanes; ++i) {
    threads.emplace_back([&, i] {
      Lane lane(i, 0x5EED0000u + static_cast<unsigned>(i));
      double whole = lane.measureRun(levels);
      ++ended;
      int mine = 0;
      const int share = kills / lanes + (i < kills % lanes ? 1 : 0);
      for (int attempt = 0; mine < share && attempt < share * 10; ++attempt) {
        // The measured run includes starting the program; most kills land while it plays.
        const double delay = lane.random().uniform(0.005, whole * 0.75);
        const auto begin = std::chrono::steady_clock::now();
        if (lane.playOnce(std::chrono::duration<double>(delay), levels)) {
          ++mine;
        } else {
          ++ended;
          // A run that ended first was quicker than the measured one (a busy machine slowed that one):
          // later kills are spread over three quarters of the quicker time, shrinking until they land.
          whole = 0.75 * std::min(whole, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        }
        if (::testing::Test::HasFatalFailure()) return;
      }
      killed += mine;
      saves += lane.saves();
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_GE(killed.load(), kills);
  RecordProperty("kills", killed.load());
  std::printf("[ kills    ] %d runs killed, %d ran to their end, %d saves begun, on %d data folders\n", killed.load(),
              ended.load(), saves.load(), lanes);
}

}  // namespace
}  // namespace dw::reliability
