/*
 * Runs a game in lock step with a controller: one JSON state line goes out on stdout, then one
 * control line is taken from stdin and the asked frames are run. A control line passes through
 * parseLine, which needs no game, then handle, which finds its targets in the scene and only then
 * queues actions and changes the watch settings. stateLine gathers what has built up since the
 * line before: analytics events, activity changes and watched objects. runControl owns the game,
 * the recorder and the loop, and turns the way the run ended into an exit code.
 */
#include "engine/app/control_session.h"

#include <cstdio>
#include <fmt/format.h>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/analytics/analytics.h"
#include "engine/app/control_json.h"
#include "engine/app/game_runtime.h"
#include "engine/app/headless_run.h"
#include "engine/app/session_recording.h"
#include "engine/app/stop_request.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/core/json_read.h"
#include "engine/core/screen.h"
#include "engine/input/script_backend.h"
#include "engine/platform/files.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"

namespace dw {
namespace {

using nlohmann::json;

// Keys that are an action by themselves at the top level of a line. The unknown-key message in
// parseLine spells the same words out by hand, so a new one belongs in both places.
const char* const kActionKeys[] = {"tap", "press", "move", "release", "drag", "key", "background"};

bool isActionKey(const std::string& key) {
  for (const char* k : kActionKeys) {
    if (key == k) return true;
  }
  return false;
}

// True for "{}" with any blanks around and inside: the line a controller sends most.
bool isEmptyObject(const std::string& text) {
  // The index only moves forward, and each character test checks for the end first. Text after the
  // closing brace, as in "{} x", gives false, so the line goes on to the full parser.
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  skipBlanks();
  if (i == text.size() || text[i++] != '{') return false;
  skipBlanks();
  if (i == text.size() || text[i++] != '}') return false;
  skipBlanks();
  return i == text.size();
}

}  // namespace

// The observer captures `this`, so the session must stay at one address (copying is deleted) and
// be destroyed while the game still lives.
ControlSession::ControlSession(GameRuntime& game, LiveInput& hands) : game_(game), hands_(hands) {
  // Taken from this game's own event stream: the log in the data folder may have other writers.
  observer_ = game_.analytics().addObserver([this](const AnalyticsEvent& event) {
    // The comma goes before every event but the first, because stateLine puts this text between
    // brackets as it stands.
    if (!pendingEvents_.empty()) pendingEvents_ += ',';
    pendingEvents_ += Analytics::formatLine(event, false);
  });
}

ControlSession::~ControlSession() { game_.analytics().removeObserver(observer_); }

bool ControlSession::parseLine(const std::string& text, Line& out, std::string& error) {
  // Resetting first means an empty object asks for the defaults: one frame, no dump, no quit, and
  // the watch settings left alone.
  out = Line{};
  if (isEmptyObject(text)) return true;
  std::string parseError;
  std::optional<json> line = json_read::parse(text, parseError);
  if (!line) {
    error = "not valid JSON: " + parseError;
    return false;
  }
  if (!line->is_object()) {
    error = "a control line must be a JSON object such as {\"tap\": \"tapToStartBtn\"}";
    return false;
  }
  // The actions are moved out of the line, in line order: nothing of an outside value is copied.
  std::vector<json> actions;
  for (auto it = line->begin(); it != line->end(); ++it) {
    const std::string& key = it.key();
    json& v = it.value();
    if (isActionKey(key)) {
      // A top-level action is wrapped as a one-key object, the same shape as an entry of
      // "actions", so one parser serves both. For {"tap": [540, 960], "advance": 3} the list gets
      // {"tap": [540, 960]} and command.frames becomes 3.
      actions.push_back(json::object());
      actions.back()[key] = std::move(v);
    } else if (key == "actions") {
      if (!v.is_array()) {
        error = "\"actions\" must be a list of actions such as [{\"tap\": [540, 960]}]";
        return false;
      }
      for (auto& a : v) actions.push_back(std::move(a));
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
      // Set apart from the list itself, so that "watch": [] empties the watch list while a line
      // without the key keeps it.
      out.watchGiven = true;
    } else if (key == "fields") {
      if (v.is_boolean()) {
        out.fields = v.get<bool>() ? WatchedFields::All : WatchedFields::None;
      } else if (v.is_string() && v.get<std::string>() == "changed") {
        out.fields = WatchedFields::Changed;
      } else {
        error = "\"fields\" must be true (every field), false (none) or \"changed\"";
        return false;
      }
    } else if (key == "advance") {
      // The upper limit also keeps the cast to int below from overflowing.
      const auto frames = json_read::wholeNumber(v, 1, 1000000);
      if (!frames) {
        error = "\"advance\" must be a whole number of frames from 1 to 1000000";
        return false;
      }
      out.command.frames = static_cast<int>(*frames);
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
                          "fields, advance, dump, quit)",
                          key.substr(0, 48));
      return false;
    }
  }
  // Actions are read only after every key has passed, so a bad key leaves out.actions empty, while
  // a malformed action leaves those before it in place. handle relies on this to check their
  // targets.
  for (const json& a : actions) {
    if (!a.is_object()) {
      error = "an action must be an object such as {\"tap\": [540, 960]}";
      return false;
    }
    std::optional<ScriptAction> action = parseScriptAction(a, error);
    if (!action) return false;
    out.actions.push_back(std::move(*action));
  }
  return true;
}

bool ControlSession::handle(const std::string& text, Command& command, std::string& error) {
  Line line;
  std::string parseError;
  // The result is held back and its message kept in a string of its own. If the first action names
  // a missing object and the second is malformed, the loop below returns with the message about
  // the first.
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
  // Nothing from here on can refuse the line. Until this point `command` is untouched, so the
  // caller may pass the same one again with its next try.
  command = line.command;
  for (LiveAction& a : resolved) hands_.queue(std::move(a));
  if (line.watchGiven) setWatch(std::move(line.watch));
  if (line.fields) setFields(*line.fields);
  return true;
}

void ControlSession::appendEvents(std::string& out) {
  out += pendingEvents_;
  pendingEvents_.clear();
}

// Each call uses up what it reports: the events are cleared and the activity lists start afresh,
// so it belongs once after each batch of frames.
const std::string& ControlSession::stateLine(bool dump) {
  Runtime& rt = game_.runtime();
  const Scene& scene = rt.scene();
  std::string& out = line_;
  out.clear();
  out += "{\"frame\":";
  control_json::appendInt(out, static_cast<long long>(rt.time().frameCount));
  out += ",\"time\":";
  control_json::appendNumber(out, rt.time().time);
  out += ",\"screen\":[";
  control_json::appendInt(out, static_cast<int>(screen::width()));
  out += ',';
  control_json::appendInt(out, static_cast<int>(screen::height()));
  out += "],\"events\":[";
  appendEvents(out);
  activated_.clear();
  deactivated_.clear();
  // Must come before the watch list is written: its result tells watch_ whether names have to be
  // looked up again.
  const bool sceneChanged = activity_.update(scene, activated_, deactivated_);
  out += "],\"activated\":[";
  out += activated_;
  out += "],\"deactivated\":[";
  out += deactivated_;
  out += "],\"watched\":[";
  watch_.write(out, scene, sceneChanged);
  out += ']';
  if (dump) {
    out += ",\"dump\":";
    out += dumpScene(scene, rt.time().frameCount, rt.time().time).dump();
  }
  out += '}';
  return out;
}

namespace {

// Writes a line to the controller; false when it has gone (a closed pipe: SIGPIPE is ignored).
bool sendLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Flushed at every line, since the controller waits for it before it answers and buffered text
  // would leave both sides waiting. ferror also catches a failure in the writes above.
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace

int runControl(const HeadlessOptions& options) {
  stop_request::install();
  // The count before the run is the baseline, so that only failures during this run change the
  // exit code at the end.
  const int writeFailuresBefore = files().writeFailures();
  GameOptions gameOptions = options.game;
  // The recording's header needs a seed, so one is picked here when none was given. The game is
  // made with the same options, so both use the same seed.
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
      return kExitWriteFailed;
    }
  }
  // Made before start() so that its observer is in place for events sent while the game starts.
  ControlSession session(*game, hands);
  std::vector<std::string> errors;
  if (!game->start(options.mainTemplate, errors)) {
    std::fprintf(stderr, "dogwork: cannot start the \"%s\" template:\n", options.mainTemplate.c_str());
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 2;
  }
  // Every frame goes through here, so the recording holds the input and the resulting scene hash
  // of each one, including the first, which runs before any control line.
  auto step = [&] {
    rt.stepOnce(options.dt);
    if (recorder.isOpen()) {
      recorder.frame(options.dt, game->input(), static_cast<int>(screen::width()), static_cast<int>(screen::height()),
                     sceneStateHash(rt.scene()));
    }
  };
  step();
  bool dump = false;
  // One turn is a state line, one accepted control line and its frames. A refused line is answered
  // with an error and another is read, without running a frame.
  for (bool running = true; running && !stop_request::signal();) {
    if (!sendLine(session.stateLine(dump))) {
      log::info("control: the controller closed its end; the run ends");
      break;
    }
    ControlSession::Command command;
    for (;;) {
      std::string line;
      // The end of input ends the run, also when it comes in the middle of a line; so does a signal.
      if (!std::getline(std::cin, line) || std::cin.eof() || stop_request::signal()) {
        running = false;
        break;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string error;
      if (session.handle(line, command, error)) break;
      const json e = {{"error", error}, {"frame", rt.time().frameCount}};
      // The message can hold bytes of the controller's own text, and an unknown key is cut at 48
      // bytes, perhaps inside a character. Plain dump() throws on invalid UTF-8; this handler
      // replaces it.
      if (!sendLine(e.dump(-1, ' ', false, json::error_handler_t::replace))) {
        running = false;
        break;
      }
    }
    // Quit wins over the rest of its line: its "advance" frames are not run and its "dump" adds no
    // state line.
    if (!running || command.quit) break;
    // With "advance": 5 five frames run and a single state line follows, carrying the events of
    // all five. The signal is checked between frames, so a long advance stops early but at a whole
    // frame.
    for (int i = 0; i < command.frames && !stop_request::signal(); ++i) step();
    dump = command.dump;
  }
  int code = 0;
  if (const int signal = stop_request::signal()) {
    log::info("control: stopped by {} at the end of frame {}", stop_request::name(signal), rt.time().frameCount);
    code = stop_request::exitCode(signal);
  }
  // The recording and the final dump are finished after a signal too. A failed write here replaces
  // the signal's exit code, while the general failure count below only changes a clean 0.
  if (!recorder.close()) code = kExitWriteFailed;
  if (options.dumpScene &&
      !files().writeFileAtomic(*options.dumpScene, dumpSceneText(rt.scene(), rt.time().frameCount, rt.time().time))) {
    std::fprintf(stderr, "dogwork: cannot write the scene dump %s\n", options.dumpScene->string().c_str());
    code = kExitWriteFailed;
  }
  if (code == 0 && files().writeFailures() > writeFailuresBefore) code = kExitWriteFailed;
  return code;
}

}  // namespace dw
