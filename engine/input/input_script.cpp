/*
 * Turns a text of one JSON object per line into a list of input actions sorted by time, and checks
 * each line strictly on the way. InputScript::parse splits and numbers the lines, parseLine reads
 * the JSON, and parseObject picks the action and validates its value. The helpers report a problem
 * by throwing LineError, which never leaves this code: parse rethrows it as InputScriptError with
 * source and line, while parseScriptAction, the entry for a single action without a time, returns
 * it as text.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

namespace dw {
namespace {

using nlohmann::json;

// Thrown inside one line's parse; the caller adds the file and line.
struct LineError {
  std::string message;
};

// Times and pixels beyond this are no input a player could make (and would overflow a float).
constexpr double kMaxMagnitude = 1e9;

bool isFiniteNumber(const json& v) { return json_read::number(v, -kMaxMagnitude, kMaxMagnitude).has_value(); }

std::string shown(const json& v) { return json_read::preview(v); }

// The size is tested before v[0] and v[1] are read, so a short array reaches the error message and
// not an invalid index. `what` names the field in that message.
Vec2 parsePair(const json& v, const char* what) {
  if (!v.is_array() || v.size() != 2 || !isFiniteNumber(v[0]) || !isFiniteNumber(v[1])) {
    throw LineError{fmt::format("{} must be [x, y] with two numbers, got {}", what, shown(v))};
  }
  return {v[0].get<float>(), v[1].get<float>()};
}

// Accepts three forms: [x, y] for a pixel, a bare name for an object, or an object form that can
// add an offset. `what` is the start of each error message, so callers pass the name of the field
// as the script's author wrote it.
ScriptTarget parseTarget(const json& v, const std::string& what) {
  ScriptTarget t;
  if (v.is_array()) {
    t.kind = ScriptTarget::Kind::Pixel;
    t.pixel = parsePair(v, what.c_str());
    return t;
  }
  if (v.is_string()) {
    t.kind = ScriptTarget::Kind::Object;
    t.object = v.get<std::string>();
    if (t.object.empty()) throw LineError{fmt::format("{} names no object (empty string)", what)};
    return t;
  }
  if (v.is_object()) {
    // Unknown keys are refused, so a misspelt "ofset" is reported and not silently dropped.
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() != "object" && it.key() != "offset") {
        throw LineError{fmt::format("{} has unknown key \"{}\" (expected \"object\" and \"offset\")", what, it.key())};
      }
    }
    // contains() must come first: reading a missing key with [] on a const json value is undefined
    // behaviour. The same order is kept for "at" and the drag fields.
    if (!v.contains("object") || !v["object"].is_string() || v["object"].get<std::string>().empty()) {
      throw LineError{fmt::format("{} needs \"object\" with an object name", what)};
    }
    t.kind = ScriptTarget::Kind::Object;
    t.object = v["object"].get<std::string>();
    if (v.contains("offset")) t.offset = parsePair(v["offset"], (what + " offset").c_str());
    return t;
  }
  throw LineError{fmt::format("{} must be [x, y], an object name or {{\"object\": NAME, \"offset\": [dx, dy]}}, got {}",
                              what, shown(v))};
}

const std::vector<std::pair<std::string, ScriptAction::Kind>>& actionNames() {
  static const std::vector<std::pair<std::string, ScriptAction::Kind>> names = {
      {"tap", ScriptAction::Kind::Tap},       {"press", ScriptAction::Kind::Press},
      {"move", ScriptAction::Kind::Move},     {"release", ScriptAction::Kind::Release},
      {"drag", ScriptAction::Kind::Drag},     {"key", ScriptAction::Kind::Key},
      {"background", ScriptAction::Kind::Background},
  };
  return names;
}

// Reads one action object. With `timed` set, "at" is required and must be zero or more; without
// it, "at" is not read and action.at keeps its default. Exactly one other key must be present, and
// it names the action.
ScriptAction parseObject(const json& line, bool timed) {
  if (!line.is_object()) throw LineError{"a line must be a JSON object such as {\"at\": 1.0, \"tap\": [540, 960]}"};

  ScriptAction action;
  if (timed) {
    if (!line.contains("at")) throw LineError{"missing \"at\" (seconds of run time)"};
    if (!isFiniteNumber(line["at"])) throw LineError{fmt::format("\"at\" must be a number of seconds, got {}", shown(line["at"]))};
    action.at = line["at"].get<double>();
    if (action.at < 0) throw LineError{fmt::format("\"at\" must not be negative, got {}", action.at)};
  }

  std::string found;
  for (auto it = line.begin(); it != line.end(); ++it) {
    if (it.key() == "at") continue;
    auto known = std::find_if(actionNames().begin(), actionNames().end(),
                              [&](const auto& n) { return n.first == it.key(); });
    if (known == actionNames().end()) {
      throw LineError{fmt::format("unknown key \"{}\" (actions are tap, press, move, release, drag, key, background)", it.key())};
    }
    // json iterates its keys in sorted order, so a line with both "tap" and "key" is reported as
    // "key" and "tap", whatever order they were written in.
    if (!found.empty()) throw LineError{fmt::format("one action per line, found \"{}\" and \"{}\"", found, it.key())};
    found = it.key();
    action.kind = known->second;
  }
  if (found.empty()) throw LineError{"no action (one of tap, press, move, release, drag, key, background)"};

  const json& value = line[found];
  switch (action.kind) {
    case ScriptAction::Kind::Tap:
    case ScriptAction::Kind::Press:
    case ScriptAction::Kind::Move:
    case ScriptAction::Kind::Release:
      action.target = parseTarget(value, "\"" + found + "\" target");
      break;
    case ScriptAction::Kind::Drag: {
      if (!value.is_object()) throw LineError{"\"drag\" must be {\"from\": T, \"to\": T, \"seconds\": S}"};
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() != "from" && it.key() != "to" && it.key() != "seconds") {
          throw LineError{fmt::format("\"drag\" has unknown key \"{}\" (expected from, to, seconds)", it.key())};
        }
      }
      // All three fields are checked before any is parsed, since value[...] below needs them to
      // exist.
      for (const char* k : {"from", "to", "seconds"}) {
        if (!value.contains(k)) throw LineError{fmt::format("\"drag\" is missing \"{}\"", k)};
      }
      action.target = parseTarget(value["from"], "\"drag\" from");
      action.to = parseTarget(value["to"], "\"drag\" to");
      // Zero seconds is accepted; only negative, non-numeric or out-of-range values are refused.
      if (!isFiniteNumber(value["seconds"]) || value["seconds"].get<double>() < 0) {
        throw LineError{fmt::format("\"drag\" seconds must be a number >= 0, got {}", shown(value["seconds"]))};
      }
      action.seconds = value["seconds"].get<double>();
      break;
    }
    case ScriptAction::Kind::Key:
      if (!value.is_string() || value.get<std::string>().empty()) {
        throw LineError{fmt::format("\"key\" must be a key name such as \"P\", got {}", shown(value))};
      }
      action.key = value.get<std::string>();
      break;
    case ScriptAction::Kind::Background:
      // Only the JSON boolean passes: 1 and "true" are different types and compare unequal.
      if (value != true) throw LineError{fmt::format("\"background\" must be true, got {}", shown(value))};
      break;
  }
  return action;
}

ScriptAction parseLine(const std::string& text) {
  std::string error;
  const std::optional<json> line = json_read::parse(text, error);
  if (!line) throw LineError{"not valid JSON: " + error};
  return parseObject(*line, true);
}

// True for blank lines and for lines whose first visible character is '#'. Counting '\r' as blank
// lets an empty line with a Windows line ending pass as empty.
bool skipped(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

// Reports failure through the return value and `error`, not by an InputScriptError, as there is no
// source line to name; `error` is left alone on success.
std::optional<ScriptAction> parseScriptAction(const nlohmann::json& action, std::string& error) {
  try {
    return parseObject(action, false);
  } catch (const LineError& e) {
    error = e.message;
    return std::nullopt;
  }
}

// Lets a clock that falls short by rounding still count as on time. The margin grows with the
// time: about 0.0000011 s at 1 s and 0.0001 s at 100 s.
bool timeReached(double now, double at) { return now + 1e-7 + 1e-6 * std::abs(at) >= at; }

std::string ScriptTarget::describe() const {
  if (kind == Kind::Pixel) return fmt::format("[{}, {}]", pixel.x, pixel.y);
  if (offset == Vec2(0)) return "\"" + object + "\"";
  return fmt::format("\"{}\" + [{}, {}]", object, offset.x, offset.y);
}

// what() carries the full "source:line: message" text, while line_ and reason_ keep the parts for
// callers that want them apart.
InputScriptError::InputScriptError(const std::string& source, int line, const std::string& message)
    : std::runtime_error(fmt::format("{}:{}: {}", source, line, message)), line_(line), reason_(message) {}

InputScript InputScript::parse(std::string_view text, const std::string& source) {
  InputScript script;
  script.source_ = source;
  int number = 0;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(begin, end - begin));
    // Steps over the newline. After a last line without one, begin becomes size + 1, which also
    // ends the loop.
    begin = end + 1;
    // Counted before the skip, so blank and comment lines keep the numbers in step with a text
    // editor.
    ++number;
    if (skipped(line)) continue;
    try {
      ScriptAction action = parseLine(line);
      action.line = number;
      script.actions_.push_back(std::move(action));
    } catch (const LineError& e) {
      // The first bad line ends the parse, so a caller never receives a partly read script.
      throw InputScriptError(source, number, e.message);
    }
  }
  // The sort must be stable: a press and a release both at 1.0 keep the order in which they were
  // written. Lines may otherwise appear in any time order.
  std::stable_sort(script.actions_.begin(), script.actions_.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
  return script;
}

}  // namespace dw
