#pragma once
// ScriptedInput: an input backend that plays an input script frame by frame (headless runs).
// An action runs in the first frame whose run time (paused frames included) is at least its "at". Object targets are
// resolved when their action starts; a target that cannot be found then stops the script with an
// error that names the script line and the object.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"

namespace dw {

class GameObject;
class Scene;

class ScriptedInput : public InputBackend {
 public:
  /// Plays `script` on the objects of `scene`.
  ScriptedInput(InputScript script, Scene& scene);

  /// Feeds this frame's part of the script.
  void poll(Input& input, double time) override;

  /// True once an action failed; the script does nothing more.
  bool failed() const { return failure_.has_value(); }
  /// "FILE:LINE: what went wrong" for a failed action.
  const std::string& failure() const { return *failure_; }
  /// True when every action has run to its end (the last release of a tap or drag included).
  bool finished() const;

  /// The screen point an object target means: the centre of its screen rectangle for a UI element,
  /// else the screen point of its collider's centre or, without a collider, of its position, seen by
  /// the main camera. None (with `error` set) when it is not on any screen.
  static std::optional<Vec2> screenPointOf(const GameObject& object, std::string& error);
  /// Resolves a target to a pixel inside the screen, or none (with `error` set).
  static std::optional<Vec2> resolve(const ScriptTarget& target, const Scene& scene, std::string& error);

 private:
  // An action that started and still has work in later frames.
  struct Running {
    const ScriptAction* action;
    double startTime;
    Vec2 from, to;
    bool moved = false;  // a drag reached its end point; it releases in the next frame
  };
  void start(const ScriptAction& action, Input& input, double time);
  void fail(const ScriptAction& action, const std::string& message);

  InputScript script_;
  Scene& scene_;
  std::size_t next_ = 0;
  std::vector<Running> running_;
  std::optional<std::string> failure_;
};

}  // namespace dw
