#pragma once
// LiveInput: an input backend fed action by action while the game runs (the control protocol and the
// built-in bots), with the input-script vocabulary on pixels that are already resolved: a tap presses
// in one frame and releases in the next, a drag moves from its start to its end over its seconds and
// releases in the frame after, a key goes down in one frame and up in the next.
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_script.h"

namespace dw {

class Scene;

/// One action with its pixels resolved.
struct LiveAction {
  ScriptAction::Kind kind = ScriptAction::Kind::Tap;
  /// Where a pointer action happens; a drag's start.
  Vec2 pixel{0};
  /// A drag's end.
  Vec2 to{0};
  /// A drag's length in seconds.
  double seconds = 0;
  /// A key action's key.
  std::string key;
};

class LiveInput : public InputBackend {
 public:
  /// Runs `action` in the next frame (actions queued for one frame run in order).
  void queue(LiveAction action);
  /// Resolves a parsed script action's targets on `scene` now; false (with `error` set) when a target
  /// is missing or off every screen.
  static bool resolve(const ScriptAction& action, const Scene& scene, LiveAction& out, std::string& error);

  void poll(Input& input, double time) override;

  /// True while a tap, drag or key still has work in a later frame.
  bool busy() const { return !running_.empty(); }
  /// The pointer is held by this backend.
  bool held() const { return held_; }
  /// Where this backend last put the pointer.
  Vec2 position() const { return position_; }

 private:
  struct Running {
    LiveAction action;
    double startTime = -1;
    bool moved = false;  // a drag reached its end; it releases in the next frame
  };
  void pointer(Input& input, Vec2 pixel);
  void button(Input& input, bool down);

  std::vector<LiveAction> queued_;
  std::vector<Running> running_;
  bool held_ = false;
  Vec2 position_{0};
};

}  // namespace dw
