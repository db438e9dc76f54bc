/*
 * Writes a session's input as one JSON line a frame, reads such text back, and feeds it to a game
 * again. SessionRecorder compares each frame with last_ and writes the differences;
 * Recording::parse undoes that by carrying one frame's state from line to line; ReplayInput::poll
 * compares a stored frame with what it fed before and sends the changes. The lines therefore make
 * sense only in order, from the header on. A recorder must be opened before frame has any effect,
 * and closing it adds the frame count that parse checks.
 */
#include "engine/app/session_recording.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "engine/app/game_runtime.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/files.h"
#include "engine/storage/progress_store.h"

namespace dw {
namespace {

using nlohmann::json;

json keyList(const std::set<std::string>& keys) {
  json a = json::array();
  for (const auto& k : keys) a.push_back(k);
  return a;
}

// Throws a message for the caller to place on its line.
struct Bad {
  std::string message;
};

// Screens of the command line's range; pointers a little beyond any screen; frames of at most a minute.
constexpr std::int64_t kMaxScreenSide = 16384;
constexpr double kMaxPointer = 1e6;
constexpr double kMaxFrameTime = 60;
// Bounds for header values that end up in an int, checked before the cast so that it cannot change
// the number.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

std::set<std::string> readKeys(const json& v, const char* what) {
  if (!v.is_array()) throw Bad{fmt::format("\"{}\" must be a list of key names", what)};
  std::set<std::string> out;
  for (const auto& k : v) {
    if (!k.is_string()) throw Bad{fmt::format("\"{}\" must be a list of key names", what)};
    out.insert(k.get<std::string>());
  }
  return out;
}

std::pair<int, int> readSize(const json& v, const char* what) {
  // The shape is checked before indexing, so a wrong type, a wrong length and a side out of range
  // all come out as nullopt and share one message.
  const auto side = [&](std::size_t i) { return v.is_array() && v.size() == 2 ? json_read::wholeNumber(v[i], 1, kMaxScreenSide) : std::nullopt; };
  const auto w = side(0), h = side(1);
  if (!w || !h) {
    throw Bad{fmt::format("\"{}\" must be [width, height] in pixels from 1 to {}, got {}", what, kMaxScreenSide, json_read::preview(v))};
  }
  return {static_cast<int>(*w), static_cast<int>(*h)};
}

}  // namespace

// Gives a recording its end line even when the owner never called close; with no file open this
// writes nothing.
SessionRecorder::~SessionRecorder() { close(); }


RecordingHeader SessionRecorder::headerFor(GameRuntime& game, std::uint32_t seed) {
  RecordingHeader h;
  h.seed = seed;
  h.screenWidth = static_cast<int>(screen::width());
  h.screenHeight = static_cast<int>(screen::height());
  // Without a GameOptions service the level stays unset and the scene empty.
  if (const GameOptions* o = game.runtime().service<GameOptions>()) {
    h.level = o->level;
    h.scene = o->scene;
  }
  h.store = game.store().all();
  return h;
}

bool SessionRecorder::open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error) {
  // A recording still open gets its own end line first. That close can set failed_, so the flag is
  // cleared only afterwards.
  close();
  failed_ = false;
  json store = json::object();
  for (const auto& [k, v] : header.store) store[k] = v;
  json h = {{"recording", "dogwork"},
            {"version", header.version},
            {"seed", header.seed},
            {"screen", {header.screenWidth, header.screenHeight}},
            {"level", header.level ? json(*header.level) : json(nullptr)},
            {"scene", header.scene},
            {"store", store}};
  // The steps stop at the first failure, so the error read below belongs to that step. Dumping
  // with indent -1 keeps the header on one line, which parse relies on when it splits at newlines,
  // and the replace handler substitutes invalid UTF-8 where dump would otherwise throw.
  if (!file_.open(file) || !file_.write(h.dump(-1, ' ', false, json::error_handler_t::replace) + "\n") || !file_.publish()) {
    error = file_.error();
    failed_ = true;
    files().noteWriteFailure(error);
    return false;
  }
  frames_ = 0;
  // Makes the next frame write its full state, so nothing is compared with the last_ of an earlier
  // recording.
  first_ = true;
  return true;
}

void SessionRecorder::lost() {
  failed_ = true;
  files().noteWriteFailure(file_.error() + " (the recording is removed)");
}

void SessionRecorder::frame(float dt, const Input& input, int screenWidth, int screenHeight, std::uint32_t stateHash) {
  if (!file_.isOpen()) return;
  RecordedFrame f;
  f.dt = dt;
  f.pointer = input.pointerPosition();
  f.down = input.rawPointerHeld();
  f.pressed = input.keysPressed();
  const std::set<std::string>& held = input.keysHeld();
  // Keeps the previous pointer when the keys are equal. That is why comparing pointers is enough
  // to decide on "h" below, and why a new set is allocated only when the keys change.
  f.held = first_ || held != *last_.held ? std::make_shared<const std::set<std::string>>(held) : last_.held;
  f.screenWidth = screenWidth;
  f.screenHeight = screenHeight;
  f.background = input.wentToBackground();
  f.stateHash = stateHash;
  json line = json::object();
  // Widening a float to double is exact, so the reader's cast back to float restores the same
  // frame time. The comparison is exact too: a run of frames with an identical dt writes it once.
  if (first_ || f.dt != last_.dt) line["dt"] = static_cast<double>(dt);
  if (first_ || f.pointer != last_.pointer) line["p"] = {f.pointer.x, f.pointer.y};
  if (first_ || f.down != last_.down) line["d"] = f.down;
  // Not compared with the last frame: the same key pressed in two frames running is two presses,
  // and leaving out the second would lose it.
  if (!f.pressed.empty()) line["k"] = keyList(f.pressed);
  if (first_ || f.held != last_.held) line["h"] = keyList(*f.held);
  if (first_ || f.screenWidth != last_.screenWidth || f.screenHeight != last_.screenHeight) {
    line["s"] = {f.screenWidth, f.screenHeight};
  }
  if (f.background) line["b"] = true;
  line["x"] = fmt::format("{:08x}", stateHash);
  if (!file_.write(line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n")) return lost();
  // Reached only after the line was written, so last_ and frames_ describe what the file holds.
  // Counting a failed line would make the end line disagree with the frames.
  last_ = std::move(f);
  first_ = false;
  ++frames_;
}

bool SessionRecorder::close() {
  // With nothing open, the result tells whether the last recording failed; a recorder that was
  // never opened returns true.
  if (!file_.isOpen()) return !failed_;
  if (!file_.write(json({{"end", frames_}}).dump() + "\n") || !file_.commit()) {
    lost();
    return false;
  }
  return !failed_;
}

std::optional<Recording> Recording::load(const std::filesystem::path& file, std::string& error) {
  auto text = files().readText(file);
  if (!text) {
    error = fmt::format("cannot read the recording {}", file.string());
    return std::nullopt;
  }
  return parse(*text, file.string(), error);
}

std::optional<Recording> Recording::parse(const std::string& text, const std::string& source, std::string& error) {
  Recording rec;
  std::size_t begin = 0;
  int number = 0;
  bool ended = false;
  // Carried across lines: each line overwrites the fields it names, and a copy is stored as the
  // frame. In version 2, a line with "dt" 0.02 and "p" [5, 6] followed by one holding only "x"
  // gives two frames, both with that time and pointer.
  RecordedFrame state;
  try {
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      // Counted before any check, so an error names the line being read, starting from 1.
      ++number;
      if (end == std::string::npos) {
        // A run killed while writing a frame: the frames before it stand.
        if (number > 1 && !ended) {
          rec.endedEarly = fmt::format("{}:{}: the last line is cut off", source, number);
          break;
        }
        // Reached when the header itself is cut off, or when unterminated text follows the end
        // line.
        throw Bad{"the last line is cut off (the recording is incomplete)"};
      }
      const std::string_view lineText(text.data() + begin, end - begin);
      begin = end + 1;
      if (ended) throw Bad{"lines after the end line"};
      std::string parseError;
      const std::optional<json> parsed = json_read::parse(lineText, parseError);
      if (!parsed) throw Bad{"not valid JSON: " + parseError};
      const json& line = *parsed;
      if (!line.is_object()) throw Bad{"not a JSON object"};
      if (number == 1) {
        // Read only after a type check: json's value() throws its own error for a key of another type.
        const auto recording = line.find("recording");
        if (recording == line.end() || !recording->is_string() || *recording != "dogwork") {
          throw Bad{"not a dogwork recording (no \"recording\" header)"};
        }
        // contains comes first here and below because operator[] on a const json object requires
        // the key to exist.
        const auto version = line.contains("version") ? json_read::wholeNumber(line["version"], kIntMin, kIntMax) : std::nullopt;
        if (!version) throw Bad{"the header has no version"};
        rec.header.version = static_cast<int>(*version);
        if (rec.header.version < 1 || rec.header.version > RecordingHeader::kVersion) {
          throw Bad{fmt::format("recording format version {}; this program plays versions 1 to {} only",
                                rec.header.version, RecordingHeader::kVersion)};
        }
        const auto seed = line.contains("seed") ? json_read::wholeNumber(line["seed"], 0, std::numeric_limits<std::uint32_t>::max())
                                                : std::nullopt;
        if (!seed) throw Bad{"the header needs \"seed\", a whole number from 0 to 4294967295"};
        rec.header.seed = static_cast<std::uint32_t>(*seed);
        // A missing "screen" becomes null, which readSize rejects like any other wrong shape.
        const auto size = readSize(line.value("screen", json()), "screen");
        rec.header.screenWidth = size.first;
        rec.header.screenHeight = size.second;
        if (const auto level = line.find("level"); level != line.end() && !level->is_null()) {
          const auto value = json_read::wholeNumber(*level, kIntMin, kIntMax);
          if (!value) throw Bad{fmt::format("\"level\" must be a whole number of the int range or null, got {}", json_read::preview(*level))};
          rec.header.level = static_cast<int>(*value);
        }
        if (const auto scene = line.find("scene"); scene != line.end()) {
          if (!scene->is_string()) throw Bad{"\"scene\" must be a template path or \"\""};
          rec.header.scene = scene->get<std::string>();
        }
        if (const auto store = line.find("store"); store != line.end()) {
          if (!store->is_object()) throw Bad{"\"store\" must be an object of whole numbers"};
          for (auto it = store->begin(); it != store->end(); ++it) {
            const auto value = json_read::wholeNumber(it.value(), kIntMin, kIntMax);
            if (!value) {
              throw Bad{fmt::format("store key {} is not a whole number of the int range, got {}",
                                    json_read::preview(json(it.key())), json_read::preview(it.value()))};
            }
            rec.header.store.emplace_back(it.key(), static_cast<int>(*value));
          }
        }
        // Frames that come before any "s" take the header's screen size.
        state.screenWidth = rec.header.screenWidth;
        state.screenHeight = rec.header.screenHeight;
        continue;
      }
      if (line.contains("end")) {
        const auto count = json_read::wholeNumber(line["end"], 0, std::numeric_limits<std::int64_t>::max());
        // Catches whole lines lost or added in the middle: an end line of 3 after two frame lines
        // is an error, although each line parses.
        if (!count || static_cast<std::size_t>(*count) != rec.frames.size()) {
          throw Bad{fmt::format("the end line counts {} frames, the recording holds {}", json_read::preview(line["end"]),
                                rec.frames.size())};
        }
        ended = true;
        continue;
      }
      // From version 2 on a frame leaves "dt" out when it is the frame time of the frame before.
      const bool dtKept = rec.header.version >= 2 && !rec.frames.empty();
      if (line.contains("dt") || !dtKept) {
        const auto dt = line.contains("dt") ? json_read::number(line["dt"], 0, kMaxFrameTime) : std::nullopt;
        if (!dt) throw Bad{fmt::format("a frame needs \"dt\", its frame time in seconds (0 to {})", kMaxFrameTime)};
        state.dt = static_cast<float>(*dt);
      }
      // The hash, the background flag and the pressed keys belong to a single frame, so each is
      // reset or replaced here where the other fields carry over.
      state.stateHash.reset();
      if (line.contains("x")) {
        const json& x = line["x"];
        std::uint32_t hash = 0;
        const std::string hex = x.is_string() ? x.get<std::string>() : std::string();
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), hash, 16);
        // from_chars stops at the first character that is not a hex digit, so the end check
        // rejects "9f3a0c4g" although its first seven digits parse. The length check rejects short
        // text, and also the empty string that a value of another type becomes. "0000001f" gives
        // 31.
        if (hex.size() != 8 || ec != std::errc() || end != hex.data() + hex.size()) {
          throw Bad{"\"x\" must be the scene's state hash, 8 hex digits"};
        }
        state.stateHash = hash;
      }
      if (line.contains("p")) {
        const json& p = line["p"];
        const bool pair = p.is_array() && p.size() == 2;
        const auto x = pair ? json_read::number(p[0], -kMaxPointer, kMaxPointer) : std::nullopt;
        const auto y = pair ? json_read::number(p[1], -kMaxPointer, kMaxPointer) : std::nullopt;
        if (!x || !y) throw Bad{fmt::format("\"p\" must be [x, y] in pixels (at most {} either way)", kMaxPointer)};
        state.pointer = Vec2(static_cast<float>(*x), static_cast<float>(*y));
      }
      if (line.contains("d")) {
        if (!line["d"].is_boolean()) throw Bad{"\"d\" must be true or false"};
        state.down = line["d"].get<bool>();
      }
      state.background = false;
      if (line.contains("b")) {
        if (line["b"] != true) throw Bad{"\"b\" must be true (the app went to the background)"};
        state.background = true;
      }
      state.pressed = line.contains("k") ? readKeys(line["k"], "k") : std::set<std::string>{};
      // A held set is made only where a line gives one; the frames after share it.
      if (line.contains("h")) state.held = std::make_shared<const std::set<std::string>>(readKeys(line["h"], "h"));
      if (line.contains("s")) {
        const auto size = readSize(line["s"], "s");
        state.screenWidth = size.first;
        state.screenHeight = size.second;
      }
      rec.frames.push_back(state);
    }
    if (number == 0) throw Bad{"the recording is empty"};
    // The text stopped on a complete line but without an end line. A file holding just its header
    // lands here too and loads with no frames.
    if (!ended && rec.endedEarly.empty()) rec.endedEarly = fmt::format("{}:{}: no end line", source, number);
  } catch (const Bad& bad) {
    error = fmt::format("{}:{}: {}", source, number == 0 ? 1 : number, bad.message);
    return std::nullopt;
  }
  return rec;
}

void ReplayInput::poll(Input& input, double) {
  // Past the last frame nothing is fed, so the input keeps the state it was last given.
  if (frame_ >= recording_.frames.size()) return;
  const RecordedFrame& f = recording_.frames[frame_];
  // The position goes first, so that a button change in the same frame happens at the recorded
  // place.
  input.feedPointerPosition(f.pointer);
  if (f.background) input.feedBackground();
  if (f.down != down_) {
    input.feedPointerButton(f.down);
    down_ = f.down;
  }
  // Rebuilds the key events from three facts: held before, pressed, held after. A key held before
  // and after is fed up, down; one held neither before nor after is fed down, up; one held before
  // but not after is fed up, down, up.
  for (const auto& k : f.pressed) {
    // A key seen going down again while held was released and pressed within one frame.
    if (held_->count(k)) input.feedKey(k, false);
    input.feedKey(k, true);
    if (!f.held->count(k)) input.feedKey(k, false);
  }
  // Compares pointers, which parse shares between frames until a line gives "h". Equal keys in two
  // separate sets merely run the loops below without feeding anything.
  if (f.held == held_) return;  // the same keys held as in the frame before
  for (const auto& k : *held_) {
    // Pressed keys are skipped in both loops because the loop above already left them in their
    // final state; feeding them again would add events that were not recorded.
    if (!f.held->count(k) && !f.pressed.count(k)) input.feedKey(k, false);
  }
  for (const auto& k : *f.held) {
    if (!held_->count(k) && !f.pressed.count(k)) input.feedKey(k, true);
  }
  held_ = f.held;
}

}  // namespace dw
