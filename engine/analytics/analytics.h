#pragma once
// The analytics client: a local event log, "analytics.jsonl" in the data folder, one JSON object a line:
//   {"session":"<guid>","seq":1,"game_time":12.5,"wall_time":"2025-01-31T08:00:00.125Z",
//    "kind":"progression","status":"start","name":"k9_level_1"}
//   {..., "kind":"design","name":"k9_playtime","value":10.25}
// "status" appears only on progression events, "value" only on design events. Each line is written
// and handed to the system at once (no sync: nothing here may stall a frame). A failure to write is
// logged once and otherwise ignored: analytics never stops the game.
//
// Events sent before initialize() are queued and written by it, stamped with the game and wall time
// of their call: the session id that every line carries is made at initialize, and a level may start
// (and send its start event) in the same frame as, but before, the object that initializes analytics.
// The queue holds at most a thousand events; a client that is never initialized stays that small.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/append_file.h"

namespace dw {

class Files;
class Device;

/// One event as written to, and read back from, the log.
struct AnalyticsEvent {
  std::string session;
  std::int64_t seq = 0;
  double gameTime = 0;
  std::optional<std::string> wallTime;  // none in wall-clock-off mode
  std::string kind;                     // "progression" or "design"
  std::optional<std::string> status;    // "start", "complete" or "fail"; progression only
  std::string name;
  std::optional<double> value;          // design only

  bool operator==(const AnalyticsEvent&) const = default;
};

class Analytics {
 public:
  /// A client that will write into the data folder of `files`, with its session id from `device`.
  Analytics(Files& files, Device& device);

  /// Sets the clock that stamps "game_time" (seconds of game time); without one it reads 0.
  void setGameClock(std::function<double()> clock) { gameClock_ = std::move(clock); }
  /// With the wall clock off, "wall_time" is written as null, so two runs' logs compare equal line by line.
  void setWallClockEnabled(bool enabled) { wallClockEnabled_ = enabled; }

  /// Starts the session: makes its id, opens the log and writes the queued events. Later calls do nothing.
  void initialize();
  /// A progression event with status "start".
  void progressionStart(std::string_view name) { progression("start", name); }
  /// A progression event with status "complete".
  void progressionComplete(std::string_view name) { progression("complete", name); }
  /// A progression event with status "fail".
  void progressionFail(std::string_view name) { progression("fail", name); }
  /// A design event with a value.
  void designEvent(std::string_view name, float value);

  /// True once initialize() has run.
  bool initialized() const { return initialized_; }
  /// The session id (empty before initialize).
  const std::string& sessionId() const { return sessionId_; }
  /// Events sent in this session so far, whether or not they reached the file.
  std::int64_t eventCount() const { return nextSeq_ - 1; }
  /// Path of the log file (empty before initialize: the data folder may still change until then).
  const std::filesystem::path& path() const { return path_; }

  /// Calls `observer` with every event of this session as it is written (the session id set), so
  /// a reader needs not read the shared log back; returns the id that removeObserver takes.
  int addObserver(std::function<void(const AnalyticsEvent&)> observer);
  void removeObserver(int id);

  /// The text of one event's line (without the newline); without "wall_time" when `withWallTime` is false.
  static std::string formatLine(const AnalyticsEvent& event, bool withWallTime = true);
  /// Every complete event line of a log's text; partial or unreadable lines are skipped.
  static std::vector<AnalyticsEvent> parseLog(std::string_view text);
  /// Reads the log at `path` through `files`; empty when missing.
  static std::vector<AnalyticsEvent> readLog(Files& files, const std::filesystem::path& path);

 private:
  void progression(std::string_view status, std::string_view name);
  void send(AnalyticsEvent event);
  void write(const AnalyticsEvent& event);
  static std::string wallClockNow();

  Files& files_;
  Device& device_;
  std::filesystem::path path_;
  std::function<double()> gameClock_;
  bool wallClockEnabled_ = true;
  bool initialized_ = false;
  bool warned_ = false;
  bool lineOpen_ = false;  // the file may end inside a line (a killed run or a short write)
  std::int64_t nextSeq_ = 1;
  std::string sessionId_;
  std::vector<AnalyticsEvent> queued_;
  std::vector<std::pair<int, std::function<void(const AnalyticsEvent&)>>> observers_;
  int nextObserver_ = 1;
  AppendFile file_;
};

}  // namespace dw
