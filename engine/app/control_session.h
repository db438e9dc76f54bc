#pragma once
// ControlSession: the lock-step control protocol over one game (docs/control.md). After every frame it
// writes a state line — frame, time, screen size, the frame's analytics events, objects that became
// active or inactive, and every watched object — and then takes one control line: actions for the
// next frame (the input-script vocabulary), a watch list and which fields it reports, a number of
// frames to advance, a dump or quit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/control_activity.h"
#include "engine/app/control_watch.h"
#include "engine/app/live_input.h"

namespace dw {

class GameObject;
class GameRuntime;

class ControlSession {
 public:
  /// Controls `game` (its main scene started) through `hands`, its input backend.
  /// Made before the game starts, it also reports the events of its first frames.
  ControlSession(GameRuntime& game, LiveInput& hands);
  ~ControlSession();
  ControlSession(const ControlSession&) = delete;
  ControlSession& operator=(const ControlSession&) = delete;

  /// What a control line asks for once it is accepted.
  struct Command {
    /// Frames to run before the next state line (1 unless "advance" says more).
    int frames = 1;
    bool dump = false;
    bool quit = false;
  };
  /// A control line read, its targets not yet looked for in the scene.
  struct Line {
    Command command;
    /// The actions, in line order (on a refused line, those read before the fault).
    std::vector<ScriptAction> actions;
    std::vector<std::string> watch;
    /// The line replaces the watch list.
    bool watchGiven = false;
    /// The fields watched objects carry from now on, when the line says.
    std::optional<WatchedFields> fields;
  };
  /// Reads one control line without a game; false with `error` set for a line that cannot be used.
  static bool parseLine(const std::string& text, Line& out, std::string& error);
  /// Takes one control line: queues its actions, sets the watch list. False with `error` set for a
  /// line that cannot be used, in which case nothing of it is applied.
  bool handle(const std::string& line, Command& command, std::string& error);
  /// The state line after the frames just run (no newline); with the whole scene when `dump`. The
  /// text stays valid until the next call.
  const std::string& stateLine(bool dump);
  /// Replaces the watch list: names, paths, or "tag:TAG" for every object with that tag.
  void setWatch(std::vector<std::string> watch) { watch_.setNames(std::move(watch)); }
  /// Chooses which reflected fields the watched objects carry (by default, every field).
  void setFields(WatchedFields fields) { watch_.setFields(fields); }

 private:
  void appendEvents(std::string& out);

  GameRuntime& game_;
  LiveInput& hands_;
  ControlWatch watch_;
  ControlActivity activity_;
  // Events of this session written since the last state line, as JSON objects joined by commas.
  std::string pendingEvents_;
  int observer_ = 0;
  // The line being written and the activity lists, kept to reuse their memory.
  std::string line_;
  std::string activated_;
  std::string deactivated_;
};

struct HeadlessOptions;

/// Runs the game headless under the protocol on stdin and stdout until "quit" or the end of input,
/// honouring the run options' game, frame time, recording and final scene dump; returns the exit code
/// (0 for a clean end, 2 when the game cannot start or a file cannot be written).
int runControl(const HeadlessOptions& options);

}  // namespace dw
