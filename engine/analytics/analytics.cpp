#include "engine/analytics/analytics.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"

namespace dw {
namespace {

constexpr std::size_t kMaxQueued = 1000;

// The float's shortest decimal form as a double: the log shows 10.25 or 0.1 rather than the float's
// full binary expansion, and reading it back as float gives the same float.
double shortestDouble(float value) { return std::strtod(fmt::format("{}", value).c_str(), nullptr); }

template <typename T>
std::optional<T> optionalField(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::nullopt;
  return found->get<T>();
}

}  // namespace

Analytics::Analytics(Files& files, Device& device) : files_(files), device_(device) {}

void Analytics::initialize() {
  if (initialized_) return;
  initialized_ = true;
  sessionId_ = device_.newGuid();
  path_ = files_.dataPath("analytics.jsonl");
  file_ = files_.openAppend(path_);
  if (!file_.isOpen()) {
    warned_ = true;
    log::warn("analytics: cannot open {}: {}; events are counted but not written", path_.string(), file_.lastError().message());
  }
  lineOpen_ = file_.endedInsidePartialLine();
  for (AnalyticsEvent& event : queued_) {
    event.session = sessionId_;
    write(event);
  }
  queued_.clear();
}

int Analytics::addObserver(std::function<void(const AnalyticsEvent&)> observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void Analytics::removeObserver(int id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Analytics::progression(std::string_view status, std::string_view name) {
  AnalyticsEvent event;
  event.kind = "progression";
  event.status = std::string(status);
  event.name = std::string(name);
  send(std::move(event));
}

void Analytics::designEvent(std::string_view name, float value) {
  AnalyticsEvent event;
  event.kind = "design";
  event.name = std::string(name);
  event.value = shortestDouble(value);
  send(std::move(event));
}

void Analytics::send(AnalyticsEvent event) {
  event.seq = nextSeq_++;
  event.gameTime = gameClock_ ? gameClock_() : 0.0;
  if (wallClockEnabled_) event.wallTime = wallClockNow();
  if (initialized_) {
    event.session = sessionId_;
    write(event);
  } else if (queued_.size() < kMaxQueued) {
    queued_.push_back(std::move(event));
  } else if (!warned_) {
    warned_ = true;
    log::warn("analytics: not initialized and {} events queued; later events are dropped", kMaxQueued);
  }
}

void Analytics::write(const AnalyticsEvent& event) {
  for (const auto& [id, observer] : observers_) observer(event);
  std::string line;
  if (lineOpen_) line += '\n';  // never glue an event onto the tail of a broken line
  line += formatLine(event);
  line += '\n';
  if (file_.append(line)) {
    lineOpen_ = false;
    return;
  }
  lineOpen_ = true;  // part of the line may have reached the file
  if (!warned_) {
    warned_ = true;
    log::warn("analytics: cannot write to {}: {}; later events are counted but may be lost", path_.string(),
              file_.lastError().message());
  }
}

std::string Analytics::formatLine(const AnalyticsEvent& event, bool withWallTime) {
  nlohmann::ordered_json object;
  object["session"] = event.session;
  object["seq"] = event.seq;
  object["game_time"] = event.gameTime;
  if (withWallTime) object["wall_time"] = event.wallTime ? nlohmann::ordered_json(*event.wallTime) : nlohmann::ordered_json(nullptr);
  object["kind"] = event.kind;
  if (event.status) object["status"] = *event.status;
  object["name"] = event.name;
  if (event.value) object["value"] = *event.value;
  // Replace bad UTF-8 in names instead of throwing: analytics must never stop the game.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<AnalyticsEvent> Analytics::parseLog(std::string_view text) {
  std::vector<AnalyticsEvent> events;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string error;
    const std::optional<nlohmann::json> parsed = json_read::parse(line, error);
    if (!parsed || !parsed->is_object()) continue;
    const nlohmann::json& object = *parsed;
    // A count is a whole number: a fraction, or one too large for an integer (read as a double),
    // makes the line not one of ours.
    const auto seq = object.find("seq");
    if (seq != object.end() && !seq->is_number_integer()) continue;
    try {
      AnalyticsEvent event;
      event.session = object.value("session", "");
      event.seq = object.value("seq", std::int64_t{0});
      event.gameTime = object.value("game_time", 0.0);
      event.wallTime = optionalField<std::string>(object, "wall_time");
      event.kind = object.value("kind", "");
      event.status = optionalField<std::string>(object, "status");
      event.name = object.value("name", "");
      event.value = optionalField<double>(object, "value");
      events.push_back(std::move(event));
    } catch (const nlohmann::json::exception&) {
      // a line with fields of the wrong type is not one of ours; skip it like a partial line
    }
  }
  return events;
}

std::vector<AnalyticsEvent> Analytics::readLog(Files& files, const std::filesystem::path& path) {
  std::optional<std::string> text = files.readText(path);
  return text ? parseLog(*text) : std::vector<AnalyticsEvent>();
}

std::string Analytics::wallClockNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, milliseconds);
}

}  // namespace dw
