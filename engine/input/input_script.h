#pragma once
// An input script for headless runs: JSON Lines, one timed pointer or key action a line.
//   {"at": 1.0, "tap": T}                 press in that frame, release in the next
//   {"at": 1.0, "press": T}  {"at": 1.1, "move": T}  {"at": 1.5, "release": T}
//   {"at": 2.0, "drag": {"from": T, "to": T, "seconds": 0.5}}
//   {"at": 3.0, "key": "P"}
//   {"at": 4.0, "background": true}       the app goes to the background (minimised, a hidden tab)
// A target T is [x, y] in screen pixels, an object name or path "A/B/C", or
// {"object": NAME, "offset": [dx, dy]}. Blank lines and lines starting with '#' are skipped.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace dw {

/// True when the run's time `now` has reached `at`. Frame times are floats summed over many frames, so
/// 50 frames of 0.02 s may add up to a hair below 1.0; a tolerance far below one frame absorbs that.
bool timeReached(double now, double at);

/// Where a scripted pointer action happens.
struct ScriptTarget {
  /// A fixed pixel position, or an object resolved when its action starts.
  enum class Kind { Pixel, Object };
  Kind kind = Kind::Pixel;
  /// Pixel position (Kind::Pixel).
  Vec2 pixel{0};
  /// Object name or path (Kind::Object).
  std::string object;
  /// Added to the object's screen point, in pixels.
  Vec2 offset{0};

  /// Text for messages: "[10, 20]" or "Button" or "Button + [5, 0]".
  std::string describe() const;
};

/// One line of a script.
struct ScriptAction {
  enum class Kind { Tap, Press, Move, Release, Drag, Key, Background };
  Kind kind = Kind::Tap;
  /// Line number in the script file (1-based), for messages.
  int line = 0;
  /// Seconds of run time (frames x dt, going on while the game is paused; game time in a run that
  /// never pauses): the action runs in the first frame whose run time is at least this.
  double at = 0.0;
  /// Tap, press, move, release: where; drag: where it starts.
  ScriptTarget target;
  /// Drag: where it ends.
  ScriptTarget to;
  /// Drag: how long the move from `target` to `to` takes.
  double seconds = 0.0;
  /// Key: the key's name ("P", "Space").
  std::string key;
};

/// A script line that cannot be used; what() reads "FILE:LINE: what is wrong".
class InputScriptError : public std::runtime_error {
 public:
  InputScriptError(const std::string& source, int line, const std::string& message);
  /// Line number (1-based).
  int line() const { return line_; }
  /// What is wrong, without file and line.
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  std::string reason_;
};

/// One action object without "at" (a control line's action); none with `error` set when it is malformed.
std::optional<ScriptAction> parseScriptAction(const nlohmann::json& action, std::string& error);

/// A parsed script: its actions in time order (lines with equal times keep their order).
class InputScript {
 public:
  /// Parses script text; `source` names the file in messages. Throws InputScriptError.
  static InputScript parse(std::string_view text, const std::string& source);

  const std::vector<ScriptAction>& actions() const { return actions_; }
  /// Name of the file, for messages.
  const std::string& source() const { return source_; }

 private:
  std::vector<ScriptAction> actions_;
  std::string source_;
};

}  // namespace dw
