#include "engine/app/session_recording.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/app/game_runtime.h"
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
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() || v[0].get<int>() < 1 ||
      v[1].get<int>() < 1) {
    throw Bad{fmt::format("\"{}\" must be [width, height] in pixels", what)};
  }
  return {v[0].get<int>(), v[1].get<int>()};
}

}  // namespace

SessionRecorder::~SessionRecorder() { close(); }

RecordingHeader SessionRecorder::headerFor(GameRuntime& game, std::uint32_t seed) {
  RecordingHeader h;
  h.seed = seed;
  h.screenWidth = static_cast<int>(screen::width());
  h.screenHeight = static_cast<int>(screen::height());
  if (const GameOptions* o = game.runtime().service<GameOptions>()) {
    h.level = o->level;
    h.scene = o->scene;
  }
  h.store = game.store().all();
  return h;
}

bool SessionRecorder::open(const std::filesystem::path& file, const RecordingHeader& header, std::string& error) {
  close();
  file_ = std::fopen(file.string().c_str(), "wb");
  if (!file_) {
    error = fmt::format("cannot write the recording {}", file.string());
    return false;
  }
  json store = json::object();
  for (const auto& [k, v] : header.store) store[k] = v;
  json h = {{"recording", "dogwork"},
            {"version", header.version},
            {"seed", header.seed},
            {"screen", {header.screenWidth, header.screenHeight}},
            {"level", header.level ? json(*header.level) : json(nullptr)},
            {"scene", header.scene},
            {"store", store}};
  std::fprintf(file_, "%s\n", h.dump().c_str());
  frames_ = 0;
  first_ = true;
  return true;
}

void SessionRecorder::frame(float dt, const Input& input, int screenWidth, int screenHeight, std::uint32_t stateHash) {
  if (!file_) return;
  RecordedFrame f;
  f.dt = dt;
  f.pointer = input.pointerPosition();
  f.down = input.pointerHeld();
  f.pressed = input.keysPressed();
  f.held = input.keysHeld();
  f.screenWidth = screenWidth;
  f.screenHeight = screenHeight;
  f.stateHash = stateHash;
  json line = json::object();
  if (first_ || f.dt != last_.dt) line["dt"] = static_cast<double>(dt);
  if (first_ || f.pointer != last_.pointer) line["p"] = {f.pointer.x, f.pointer.y};
  if (first_ || f.down != last_.down) line["d"] = f.down;
  if (!f.pressed.empty()) line["k"] = keyList(f.pressed);
  if (first_ || f.held != last_.held) line["h"] = keyList(f.held);
  if (first_ || f.screenWidth != last_.screenWidth || f.screenHeight != last_.screenHeight) {
    line["s"] = {f.screenWidth, f.screenHeight};
  }
  line["x"] = fmt::format("{:08x}", stateHash);
  std::fprintf(file_, "%s\n", line.dump().c_str());
  last_ = std::move(f);
  first_ = false;
  ++frames_;
}

void SessionRecorder::close() {
  if (!file_) return;
  std::fprintf(file_, "%s\n", json({{"end", frames_}}).dump().c_str());
  std::fclose(file_);
  file_ = nullptr;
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
  RecordedFrame state;
  try {
    while (begin < text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string::npos) throw Bad{"the last line is cut off (the recording is incomplete)"};
      const std::string lineText = text.substr(begin, end - begin);
      begin = end + 1;
      ++number;
      if (ended) throw Bad{"lines after the end line"};
      const json line = json::parse(lineText, nullptr, false);
      if (line.is_discarded() || !line.is_object()) throw Bad{"not a JSON object"};
      if (number == 1) {
        // Read only after a type check: json's value() throws its own error for a key of another type.
        const auto recording = line.find("recording");
        if (recording == line.end() || !recording->is_string() || *recording != "dogwork") {
          throw Bad{"not a dogwork recording (no \"recording\" header)"};
        }
        if (!line.contains("version") || !line["version"].is_number_integer()) throw Bad{"the header has no version"};
        rec.header.version = line["version"].get<int>();
        if (rec.header.version < 1 || rec.header.version > RecordingHeader::kVersion) {
          throw Bad{fmt::format("recording format version {}; this program plays versions 1 to {} only",
                                rec.header.version, RecordingHeader::kVersion)};
        }
        if (!line.contains("seed") || !line["seed"].is_number_unsigned()) throw Bad{"the header has no seed"};
        rec.header.seed = line["seed"].get<std::uint32_t>();
        const auto size = readSize(line.value("screen", json()), "screen");
        rec.header.screenWidth = size.first;
        rec.header.screenHeight = size.second;
        if (line.contains("level") && line["level"].is_number_integer()) rec.header.level = line["level"].get<int>();
        if (const auto scene = line.find("scene"); scene != line.end()) {
          if (!scene->is_string()) throw Bad{"\"scene\" must be a template path or \"\""};
          rec.header.scene = scene->get<std::string>();
        }
        const json store = line.value("store", json::object());
        if (!store.is_object()) throw Bad{"\"store\" must be an object of whole numbers"};
        for (auto it = store.begin(); it != store.end(); ++it) {
          if (!it.value().is_number_integer()) throw Bad{fmt::format("store key \"{}\" is not a whole number", it.key())};
          rec.header.store.emplace_back(it.key(), it.value().get<int>());
        }
        state.screenWidth = rec.header.screenWidth;
        state.screenHeight = rec.header.screenHeight;
        continue;
      }
      if (line.contains("end")) {
        if (!line["end"].is_number_unsigned() || line["end"].get<std::size_t>() != rec.frames.size()) {
          throw Bad{fmt::format("the end line counts {} frames, the recording holds {}", line["end"].dump(),
                                rec.frames.size())};
        }
        ended = true;
        continue;
      }
      // From version 2 on a frame leaves "dt" out when it is the frame time of the frame before.
      const bool dtKept = rec.header.version >= 2 && !rec.frames.empty();
      if (line.contains("dt") || !dtKept) {
        if (!line.contains("dt") || !line["dt"].is_number() || !(line["dt"].get<double>() >= 0)) {
          throw Bad{"a frame needs \"dt\", its frame time in seconds (0 or more)"};
        }
        state.dt = static_cast<float>(line["dt"].get<double>());
      }
      state.stateHash.reset();
      if (line.contains("x")) {
        const json& x = line["x"];
        std::uint32_t hash = 0;
        const std::string hex = x.is_string() ? x.get<std::string>() : std::string();
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), hash, 16);
        if (hex.size() != 8 || ec != std::errc() || end != hex.data() + hex.size()) {
          throw Bad{"\"x\" must be the scene's state hash, 8 hex digits"};
        }
        state.stateHash = hash;
      }
      if (line.contains("p")) {
        const json& p = line["p"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) throw Bad{"\"p\" must be [x, y]"};
        state.pointer = Vec2(p[0].get<float>(), p[1].get<float>());
      }
      if (line.contains("d")) {
        if (!line["d"].is_boolean()) throw Bad{"\"d\" must be true or false"};
        state.down = line["d"].get<bool>();
      }
      state.pressed = line.contains("k") ? readKeys(line["k"], "k") : std::set<std::string>{};
      if (line.contains("h")) state.held = readKeys(line["h"], "h");
      if (line.contains("s")) {
        const auto size = readSize(line["s"], "s");
        state.screenWidth = size.first;
        state.screenHeight = size.second;
      }
      rec.frames.push_back(state);
    }
    if (number == 0) throw Bad{"the recording is empty"};
    if (!ended) throw Bad{"no end line (the recording is incomplete)"};
  } catch (const Bad& bad) {
    error = fmt::format("{}:{}: {}", source, number == 0 ? 1 : number, bad.message);
    return std::nullopt;
  }
  return rec;
}

void ReplayInput::poll(Input& input, double) {
  if (frame_ >= recording_.frames.size()) return;
  const RecordedFrame& f = recording_.frames[frame_];
  input.feedPointerPosition(f.pointer);
  if (f.down != down_) {
    input.feedPointerButton(f.down);
    down_ = f.down;
  }
  for (const auto& k : f.pressed) {
    // A key seen going down again while held was released and pressed within one frame.
    if (held_.count(k)) input.feedKey(k, false);
    input.feedKey(k, true);
    if (!f.held.count(k)) input.feedKey(k, false);
  }
  for (const auto& k : held_) {
    if (!f.held.count(k) && !f.pressed.count(k)) input.feedKey(k, false);
  }
  for (const auto& k : f.held) {
    if (!held_.count(k) && !f.pressed.count(k)) input.feedKey(k, true);
  }
  held_ = f.held;
}

}  // namespace dw
