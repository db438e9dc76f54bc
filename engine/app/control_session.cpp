#include "engine/app/control_session.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/analytics/analytics.h"
#include "engine/app/game_runtime.h"
#include "engine/app/headless_run.h"
#include "engine/app/session_recording.h"
#include "engine/input/input.h"
#include "engine/core/reflect.h"
#include "engine/core/screen.h"
#include "engine/input/script_backend.h"
#include "engine/platform/files.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace dw {
namespace {

using nlohmann::json;

const char* const kActionKeys[] = {"tap", "press", "move", "release", "drag", "key"};

bool isActionKey(const std::string& key) {
  for (const char* k : kActionKeys) {
    if (key == k) return true;
  }
  return false;
}

// Appends a string as JSON text.
void appendString(std::string& out, const std::string& s) {
  out += '"';
  bool plain = true;
  for (char c : s) plain = plain && c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
  if (plain) {
    out += s;
    out += '"';
    return;
  }
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<int>(static_cast<unsigned char>(c)));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Four decimals, as the scene dump writes numbers; null for what is not finite.
void appendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  const double scaled = std::round(v * 10000.0);
  if (std::fabs(scaled) > 1e15) {
    fmt::format_to(std::back_inserter(out), "{}", scaled / 10000.0);
    return;
  }
  // Whole ten-thousandths, written without a float formatter: most numbers of a line are these.
  long long n = static_cast<long long>(scaled);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  char whole[24];
  const auto end = std::to_chars(whole, whole + sizeof whole, n / 10000).ptr;
  out.append(whole, end);
  int frac = static_cast<int>(n % 10000);
  if (frac == 0) return;
  char digits[6] = {'.', char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                    char('0' + frac % 10), 0};
  int len = 5;
  while (digits[len - 1] == '0') --len;
  out.append(digits, static_cast<std::size_t>(len));
}

void appendVec(std::string& out, const float* v, int n) {
  out += '[';
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    appendNumber(out, v[i]);
  }
  out += ']';
}

// One reflected field: the common kinds written directly, the rest as the scene dump writes them.
void appendField(std::string& out, const FieldInfo& f, Component& c) {
  void* a = f.address(c);
  switch (f.kind) {
    case FieldKind::Bool: out += *static_cast<bool*>(a) ? "true" : "false"; return;
    case FieldKind::Int: {
      char digits[16];
      out.append(digits, std::to_chars(digits, digits + sizeof digits, *static_cast<int*>(a)).ptr);
      return;
    }
    case FieldKind::Float: appendNumber(out, *static_cast<float*>(a)); return;
    case FieldKind::Vec2: appendVec(out, &static_cast<Vec2*>(a)->x, 2); return;
    case FieldKind::Vec3: appendVec(out, &static_cast<Vec3*>(a)->x, 3); return;
    default: out += dumpField(f, c).dump(); return;
  }
}

}  // namespace

ControlSession::ControlSession(GameRuntime& game, LiveInput& hands) : game_(game), hands_(hands) {}

bool ControlSession::parseLine(const std::string& text, Line& out, std::string& error) {
  out = Line{};
  const json line = json::parse(text, nullptr, false);
  if (line.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!line.is_object()) {
    error = "a control line must be a JSON object such as {\"tap\": \"tapToStartBtn\"}";
    return false;
  }
  std::vector<json> actions;
  for (auto it = line.begin(); it != line.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    if (isActionKey(key)) {
      actions.push_back(json{{key, v}});
    } else if (key == "actions") {
      if (!v.is_array()) {
        error = "\"actions\" must be a list of actions such as [{\"tap\": [540, 960]}]";
        return false;
      }
      for (const auto& a : v) actions.push_back(a);
    } else if (key == "watch") {
      if (!v.is_array()) {
        error = "\"watch\" must be a list of object names or paths";
        return false;
      }
      for (const auto& n : v) {
        if (!n.is_string() || n.get<std::string>().empty()) {
          error = "\"watch\" must be a list of object names or paths";
          return false;
        }
        out.watch.push_back(n.get<std::string>());
      }
      out.watchGiven = true;
    } else if (key == "advance") {
      if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000000) {
        error = "\"advance\" must be a whole number of frames from 1 to 1000000";
        return false;
      }
      out.command.frames = v.get<int>();
    } else if (key == "dump") {
      if (!v.is_boolean()) {
        error = "\"dump\" must be true or false";
        return false;
      }
      out.command.dump = v.get<bool>();
    } else if (key == "quit") {
      if (!v.is_boolean()) {
        error = "\"quit\" must be true or false";
        return false;
      }
      out.command.quit = v.get<bool>();
    } else {
      error = fmt::format("unknown key \"{}\" (expected tap, press, move, release, drag, key, actions, watch, "
                          "advance, dump, quit)",
                          key);
      return false;
    }
  }
  for (const json& a : actions) {
    if (!a.is_object()) {
      error = "an action must be an object such as {\"tap\": [540, 960]}";
      return false;
    }
    json timed = a;
    timed["at"] = 0;
    try {
      InputScript script = InputScript::parse(timed.dump(), "control");
      out.actions.push_back(script.actions().front());
    } catch (const InputScriptError& e) {
      error = e.reason();
      return false;
    }
  }
  return true;
}

bool ControlSession::handle(const std::string& text, Command& command, std::string& error) {
  Line line;
  std::string parseError;
  const bool parsed = parseLine(text, line, parseError);
  // Targets are found in line order, so a missing target before a malformed action is what is reported;
  // every action is checked, and its targets found on screen, before any of them is queued.
  std::vector<LiveAction> resolved;
  for (const ScriptAction& a : line.actions) {
    LiveAction live;
    if (!LiveInput::resolve(a, game_.runtime().scene(), live, error)) return false;
    resolved.push_back(std::move(live));
  }
  if (!parsed) {
    error = std::move(parseError);
    return false;
  }
  command = line.command;
  for (LiveAction& a : resolved) hands_.queue(std::move(a));
  if (line.watchGiven) setWatch(std::move(line.watch));
  return true;
}

void ControlSession::resolveWatch() {
  const Scene& scene = game_.runtime().scene();
  resolved_.assign(watch_.size(), {});
  for (std::size_t i = 0; i < watch_.size(); ++i) {
    const std::string& w = watch_[i];
    if (w.rfind("tag:", 0) == 0) {
      for (GameObject* o : scene.findAllWithTag(std::string_view(w).substr(4))) resolved_[i].emplace_back(o);
    } else if (GameObject* o = scene.findIncludingInactive(w)) {
      resolved_[i].emplace_back(o);
    }
  }
}

void ControlSession::writeObject(std::string& out, const GameObject& o, const Camera* camera) const {
  const Transform& t = o.transform();
  const Vec3 position = t.position(), euler = t.eulerAngles(), scale = t.localScale();
  out += "\"path\":";
  appendString(out, o.path());
  out += o.activeInHierarchy() ? ",\"active\":true,\"position\":" : ",\"active\":false,\"position\":";
  appendVec(out, &position.x, 3);
  out += ",\"euler\":";
  appendVec(out, &euler.x, 3);
  out += ",\"scale\":";
  appendVec(out, &scale.x, 3);
  // The screen point as a tap on the object would find it (see ScriptedInput::screenPointOf).
  out += ",\"screen\":";
  const auto* rect = o.getComponent<RectTransform>();
  if (rect && Canvas::rootOf(o)) {
    const UiRect r = rect->screenRect();
    const Vec2 centre = r.center();
    appendVec(out, &centre.x, 2);
    const float box[4] = {r.min.x, r.min.y, r.max.x, r.max.y};
    out += ",\"rect\":";
    appendVec(out, box, 4);
  } else {
    const Collider* collider = o.getComponent<Collider>();
    const Vec3 p = camera ? camera->worldToScreen(collider ? collider->worldCenter() : position) : Vec3(0, 0, -1);
    if (p.z > 0) {
      appendVec(out, &p.x, 2);
    } else {
      out += "null";
    }
  }
  out += ",\"components\":[";
  bool firstComponent = true;
  for (const auto& c : o.components()) {
    if (c->isDestroyed()) continue;
    if (!firstComponent) out += ',';
    firstComponent = false;
    out += "{\"type\":";
    appendString(out, std::string(c->typeName()));
    out += c->enabled() ? ",\"enabled\":true,\"fields\":{" : ",\"enabled\":false,\"fields\":{";
    if (const TypeInfo* type = c->typeInfo()) {
      bool firstField = true;
      for (const FieldInfo& f : type->fields) {
        if (!firstField) out += ',';
        firstField = false;
        appendString(out, f.name);
        out += ':';
        appendField(out, f, *c);
      }
    }
    out += "}}";
  }
  out += ']';
}

std::string ControlSession::stateLine(bool dump) {
  Runtime& rt = game_.runtime();
  const Scene& scene = rt.scene();
  std::string out;
  out.reserve(4096);
  fmt::format_to(std::back_inserter(out), "{{\"frame\":{},\"time\":", rt.time().frameCount);
  appendNumber(out, rt.time().time);
  fmt::format_to(std::back_inserter(out), ",\"screen\":[{},{}],\"events\":[", static_cast<int>(screen::width()),
                 static_cast<int>(screen::height()));

  // Analytics events since the last state line, read back from the log only when there are some.
  Analytics& analytics = game_.analytics();
  if (analytics.eventCount() > eventsSeen_) {
    const auto events = Analytics::readLog(files(), analytics.path());
    const std::int64_t fresh = analytics.eventCount() - eventsSeen_;
    const std::size_t from = events.size() > static_cast<std::size_t>(fresh) ? events.size() - fresh : 0;
    for (std::size_t i = from; i < events.size(); ++i) {
      if (i > from) out += ',';
      json e = json::parse(Analytics::formatLine(events[i]), nullptr, false);
      if (e.is_object()) e.erase("wall_time");
      out += e.dump();
    }
    eventsSeen_ = analytics.eventCount();
  }

  // Objects whose activity changed since the last state line.
  std::unordered_set<const GameObject*> now;
  now.reserve(active_.size() + 16);
  std::string activated;
  scene.forEachObject(
      [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        now.insert(&o);
        if (!active_.count(&o)) {
          std::string path = o.path();
          if (!activated.empty()) activated += ',';
          appendString(activated, path);
          active_.emplace(&o, std::move(path));
        }
      },
      false);
  out += "],\"activated\":[" + activated + "],\"deactivated\":[";
  bool first = true;
  for (auto it = active_.begin(); it != active_.end();) {
    if (now.count(it->first)) {
      ++it;
      continue;
    }
    if (!first) out += ',';
    first = false;
    appendString(out, it->second);
    it = active_.erase(it);
  }
  out += "],\"watched\":[";
  // Objects that came or went may change what a name finds.
  bool stale = resolved_.size() != watch_.size() || !activated.empty() || !first;
  for (std::size_t i = 0; !stale && i < resolved_.size(); ++i) {
    for (const auto& r : resolved_[i]) stale = stale || !r.get();
  }
  if (stale) resolveWatch();
  const Camera* camera = Camera::main(scene);
  first = true;
  for (std::size_t i = 0; i < watch_.size(); ++i) {
    const std::string& w = watch_[i];
    std::vector<const GameObject*> objects;
    for (const auto& r : resolved_[i]) objects.push_back(r.get());
    if (objects.empty()) {
      if (!first) out += ',';
      first = false;
      out += "{\"name\":";
      appendString(out, w);
      out += ",\"found\":false}";
      continue;
    }
    for (const GameObject* o : objects) {
      if (!first) out += ',';
      first = false;
      out += "{\"name\":";
      appendString(out, w);
      out += ",\"found\":true,";
      writeObject(out, *o, camera);
      out += '}';
    }
  }
  out += ']';
  if (dump) {
    out += ",\"dump\":";
    out += dumpScene(scene, rt.time().frameCount, rt.time().time).dump();
  }
  out += '}';
  return out;
}

int runControl(const HeadlessOptions& options) {
  GameOptions gameOptions = options.game;
  if (options.record && !gameOptions.seed) gameOptions.seed = freshSeed();
  auto game = makeGameRuntime(gameOptions);
  Runtime& rt = game->runtime();
  LiveInput hands;
  game->input().setBackend(&hands);
  SessionRecorder recorder;
  if (options.record) {
    std::string error;
    if (!recorder.open(*options.record, SessionRecorder::headerFor(*game, *gameOptions.seed), error)) {
      std::fprintf(stderr, "dogwork: %s\n", error.c_str());
      return 2;
    }
  }
  std::vector<std::string> errors;
  if (!game->start(options.mainTemplate, errors)) {
    std::fprintf(stderr, "dogwork: cannot start the \"%s\" template:\n", options.mainTemplate.c_str());
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }
  ControlSession session(*game, hands);
  auto step = [&] {
    rt.stepOnce(options.dt);
    recorder.frame(options.dt, game->input(), static_cast<int>(screen::width()), static_cast<int>(screen::height()));
  };
  step();
  bool dump = false;
  for (bool running = true; running;) {
    const std::string state = session.stateLine(dump);
    std::fwrite(state.data(), 1, state.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    ControlSession::Command command;
    for (;;) {
      std::string line;
      // The end of input ends the run, also when it comes in the middle of a line.
      if (!std::getline(std::cin, line) || std::cin.eof()) {
        running = false;
        break;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string error;
      if (session.handle(line, command, error)) break;
      const json e = {{"error", error}, {"frame", rt.time().frameCount}};
      std::fprintf(stdout, "%s\n", e.dump().c_str());
      std::fflush(stdout);
    }
    if (!running || command.quit) break;
    for (int i = 0; i < command.frames; ++i) step();
    dump = command.dump;
  }
  recorder.close();
  if (options.dumpScene &&
      !files().writeFileAtomic(*options.dumpScene, dumpSceneText(rt.scene(), rt.time().frameCount, rt.time().time))) {
    std::fprintf(stderr, "dogwork: cannot write the scene dump %s\n", options.dumpScene->string().c_str());
    return 2;
  }
  return 0;
}

}  // namespace dw
