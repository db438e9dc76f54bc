/*
 * Turns queued pointer and key actions into feed calls on an Input, spreading an action over
 * several polls where it needs them. Each poll first moves on what earlier polls left in running_,
 * then starts what queue collected; taps, drags and keys go into running_ as they start. Pointer
 * calls pass through two helpers that also keep the position and held state the class reports.
 */
#include "engine/app/live_input.h"

#include "engine/input/script_backend.h"

namespace dw {

void LiveInput::queue(LiveAction action) { queued_.push_back(std::move(action)); }

bool LiveInput::resolve(const ScriptAction& action, const Scene& scene, LiveAction& out, std::string& error) {
  out = LiveAction{};
  out.kind = action.kind;
  out.key = action.key;
  out.seconds = action.seconds;
  // Key and background actions have no target, so they succeed without looking at the scene.
  if (action.kind == ScriptAction::Kind::Key || action.kind == ScriptAction::Kind::Background) return true;
  auto from = ScriptedInput::resolve(action.target, scene, error);
  if (!from) return false;
  out.pixel = *from;
  if (action.kind == ScriptAction::Kind::Drag) {
    auto to = ScriptedInput::resolve(action.to, scene, error);
    if (!to) {
      error = "to: " + error;
      return false;
    }
    out.to = *to;
  }
  return true;
}

void LiveInput::pointer(Input& input, Vec2 pixel) {
  position_ = pixel;
  input.feedPointerPosition(pixel);
}

void LiveInput::button(Input& input, bool down) {
  held_ = down;
  input.feedPointerButton(down);
}

void LiveInput::poll(Input& input, double time) {
  // Work left from earlier frames first, so a tap's release comes before a press queued this frame.
  std::vector<Running> still;
  for (Running& r : running_) {
    const LiveAction& a = r.action;
    switch (a.kind) {
      case ScriptAction::Kind::Tap:
        button(input, false);
        break;
      case ScriptAction::Kind::Key:
        input.feedKey(a.key, false);
        break;
      case ScriptAction::Kind::Drag: {
        if (r.moved) {
          button(input, false);
          break;
        }
        // A drag from x 100 to 300 over 2 seconds, polled 0.5 seconds after its start, gives t =
        // 0.25 and x = 150. Once done, t is exactly 1, so a late frame cannot overshoot the end.
        const double elapsed = time - r.startTime;
        const bool done = timeReached(elapsed, a.seconds);
        const float t = done ? 1.0f : static_cast<float>(elapsed / a.seconds);
        pointer(input, a.pixel + (a.to - a.pixel) * t);
        r.moved = done;
        // The entry stays even when the end is reached, because the release needs one more poll.
        still.push_back(r);
        break;
      }
      default:
        break;
    }
  }
  running_ = std::move(still);

  std::vector<LiveAction> now;
  // Emptying queued_ here makes each action start once.
  now.swap(queued_);
  for (LiveAction& a : now) {
    switch (a.kind) {
      case ScriptAction::Kind::Tap:
        pointer(input, a.pixel);
        button(input, true);
        running_.push_back({a, time});
        break;
      case ScriptAction::Kind::Press:
        pointer(input, a.pixel);
        button(input, true);
        break;
      case ScriptAction::Kind::Move:
        pointer(input, a.pixel);
        break;
      case ScriptAction::Kind::Release:
        pointer(input, a.pixel);
        button(input, false);
        break;
      case ScriptAction::Kind::Drag:
        pointer(input, a.pixel);
        button(input, true);
        running_.push_back({a, time});
        break;
      case ScriptAction::Kind::Key:
        input.feedKey(a.key, true);
        running_.push_back({a, time});
        break;
      case ScriptAction::Kind::Background:
        input.feedBackground();
        break;
    }
  }
}

}  // namespace dw
