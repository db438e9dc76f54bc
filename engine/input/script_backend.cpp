/*
 * Timed script actions become pointer, key and background events here. Each poll first advances
 * the actions in running_, then starts those that are due, in script order. start turns targets
 * into pixels through resolve and screenPointOf, feeds the opening event and queues taps, drags
 * and keys for later frames. The first target that cannot be resolved sets failure_, after which
 * poll does nothing.
 */
#include "engine/input/script_backend.h"

#include <fmt/format.h>

#include "engine/core/screen.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace dw {
namespace {

const char* actionName(ScriptAction::Kind kind) {
  switch (kind) {
    case ScriptAction::Kind::Tap: return "tap";
    case ScriptAction::Kind::Press: return "press";
    case ScriptAction::Kind::Move: return "move";
    case ScriptAction::Kind::Release: return "release";
    case ScriptAction::Kind::Drag: return "drag";
    case ScriptAction::Kind::Key: return "key";
    case ScriptAction::Kind::Background: return "background";
  }
  return "?";
}

}  // namespace

// The action list must stay unchanged from here on, because running_ keeps pointers into it. The
// scene is held by reference and has to outlive this object.
ScriptedInput::ScriptedInput(InputScript script, Scene& scene) : script_(std::move(script)), scene_(scene) {}

// This alone does not tell success from failure: an error in the last action also gives true,
// since next_ has moved past it, while an earlier error leaves it false for good. Check failed()
// as well.
bool ScriptedInput::finished() const { return next_ >= script_.actions().size() && running_.empty(); }

std::optional<Vec2> ScriptedInput::screenPointOf(const GameObject& object, std::string& error) {
  // A RectTransform counts only under a canvas; otherwise the object is treated as a world object
  // and needs a camera.
  if (const auto* rect = object.getComponent<RectTransform>(); rect && Canvas::rootOf(object)) {
    return rect->screenRect().center();
  }
  const Collider* collider = object.getComponent<Collider>();
  const Vec3 world = collider ? collider->worldCenter() : object.transform().position();
  const Camera* camera = Camera::main(object.scene());
  if (!camera) {
    error = "no main camera (an enabled camera tagged \"MainCamera\") to see it";
    return std::nullopt;
  }
  const Vec3 p = camera->worldToScreen(world);
  if (p.z <= 0.0f) {
    error = "it is behind the main camera";
    return std::nullopt;
  }
  return Vec2(p.x, p.y);
}

std::optional<Vec2> ScriptedInput::resolve(const ScriptTarget& target, const Scene& scene, std::string& error) {
  if (target.kind == ScriptTarget::Kind::Pixel) return screen::clamp(target.pixel);
  const GameObject* object = scene.find(target.object);
  if (!object) {
    error = fmt::format("no object \"{}\" is active in the scene", target.object);
    return std::nullopt;
  }
  std::string why;
  auto point = screenPointOf(*object, why);
  if (!point) {
    error = fmt::format("object \"{}\" has no screen point: {}", target.object, why);
    return std::nullopt;
  }
  // The offset is added before clamping, so a point beyond the edge is pulled back onto the screen
  // instead of failing.
  return screen::clamp(*point + target.offset);
}

// The text reads like "FILE:4: tap: no object ...". Clearing running_ drops unfinished actions
// without feeding their releases.
void ScriptedInput::fail(const ScriptAction& action, const std::string& message) {
  failure_ = fmt::format("{}:{}: {}: {}", script_.source(), action.line, actionName(action.kind), message);
  running_.clear();
}

void ScriptedInput::poll(Input& input, double time) {
  if (failed()) return;

  // Work left over from actions that started in earlier frames comes first, so a tap's release is
  // fed before a press that starts in the same frame.
  std::vector<Running> still;
  // Only a drag is put into still; a tap or key ends with the release fed here.
  for (Running& r : running_) {
    switch (r.action->kind) {
      case ScriptAction::Kind::Tap:
        input.feedPointerButton(false);
        break;
      case ScriptAction::Kind::Key:
        input.feedKey(r.action->key, false);
        break;
      case ScriptAction::Kind::Drag: {
        // The button goes up one frame after the end point was fed, so the last position still
        // belongs to the drag.
        if (r.moved) {
          input.feedPointerButton(false);
          break;
        }
        const double elapsed = time - r.startTime;
        const double seconds = r.action->seconds;
        const bool done = timeReached(elapsed, seconds);
        // A drag of 0 seconds counts as done, so t is 1 and the division is skipped. A 0.5 s drag
        // begun at 2.0 has t = 0.6 at 2.3.
        const float t = done ? 1.0f : static_cast<float>(elapsed / seconds);
        input.feedPointerPosition(r.from + (r.to - r.from) * t);
        // This must come before push_back, which stores a copy of r.
        r.moved = done;
        still.push_back(r);
        break;
      }
      default:
        break;
    }
  }
  running_ = std::move(still);

  const auto& actions = script_.actions();
  // One long frame may start several actions: those at 1.0 and 1.1 both start in a frame at 1.2.
  // What they queue is first advanced in the next poll.
  while (next_ < actions.size() && timeReached(time, actions[next_].at)) {
    start(actions[next_], input, time);
    ++next_;
    if (failed()) return;
  }
}

void ScriptedInput::start(const ScriptAction& action, Input& input, double time) {
  std::optional<Vec2> point;
  if (action.kind != ScriptAction::Kind::Key && action.kind != ScriptAction::Kind::Background) {
    std::string error;
    point = resolve(action.target, scene_, error);
    if (!point) return fail(action, error);
  }
  switch (action.kind) {
    case ScriptAction::Kind::Tap:
      input.feedPointerPosition(*point);
      input.feedPointerButton(true);
      running_.push_back({&action, time, *point, *point});
      break;
    case ScriptAction::Kind::Press:
      input.feedPointerPosition(*point);
      input.feedPointerButton(true);
      break;
    case ScriptAction::Kind::Move:
      input.feedPointerPosition(*point);
      break;
    case ScriptAction::Kind::Release:
      input.feedPointerPosition(*point);
      input.feedPointerButton(false);
      break;
    case ScriptAction::Kind::Drag: {
      std::string error;
      // Both ends are resolved before the button goes down, so a bad end point leaves no press
      // behind. The end stays fixed even if its object moves during the drag.
      auto to = resolve(action.to, scene_, error);
      if (!to) return fail(action, "to: " + error);
      input.feedPointerPosition(*point);
      input.feedPointerButton(true);
      running_.push_back({&action, time, *point, *to});
      break;
    }
    case ScriptAction::Kind::Key:
      input.feedKey(action.key, true);
      running_.push_back({&action, time, Vec2(0), Vec2(0)});
      break;
    case ScriptAction::Kind::Background:
      input.feedBackground();
      break;
  }
}

}  // namespace dw
