/*
 * Filters messages by level and writes those that pass to stderr and to an optional file. All
 * functions share one static Sink, whose mutex write() holds while printing so that lines from
 * different threads don't mix.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace dw::log {
namespace {
struct Sink {
  std::mutex mutex;
  std::ofstream file;
  Level minimum = Level::Info;
  bool quiet = false;
};
Sink& sink() {
  static Sink s;
  return s;
}
const char* levelName(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warn";
    case Level::Error: return "error";
  }
  return "?";
}
}  // namespace

void write(Level level, std::string_view message) {
  Sink& s = sink();
  if (level < s.minimum) return;
  std::lock_guard lock(s.mutex);
  if (!s.quiet) {
    fmt::print(stderr, "[{}] {}\n", levelName(level), message);
  }
  if (s.file.is_open()) {
    s.file << '[' << levelName(level) << "] " << message << '\n';
    // Flushed after each line, so the file already holds what was logged just before a crash.
    s.file.flush();
  }
}

void attachFile(const std::filesystem::path& path) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Opening a stream that is still open fails, so the old file is closed first.
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app | std::ios::binary);
}

bool fileAttached() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  return s.file.is_open();
}

void setMinimumLevel(Level level) { sink().minimum = level; }
void setQuiet(bool quiet) { sink().quiet = quiet; }

}  // namespace dw::log
