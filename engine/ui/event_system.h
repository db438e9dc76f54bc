#pragma once
// EventSystem: turns the primary pointer into UI events (down, up, click, drags) for the topmost
// element under it, and answers "is the pointer over UI".
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/reflect.h"
#include "engine/core/ref.h"
#include "engine/scene/runtime.h"

namespace dw {

class Button;
class Graphic;
class PointerEvents;

/// The pointer as UI handlers see it during an event.
struct PointerEventData {
  /// Pointer position in screen pixels.
  Vec2 position{0};
  /// Movement since the previous frame, in pixels.
  Vec2 delta{0};
  /// Where the current (or last) press began, in pixels.
  Vec2 pressPosition{0};
  /// A drag has begun and not yet ended.
  bool dragging = false;
  /// The object whose graphic was hit by the current press (none when it missed the UI).
  Ref<GameObject> pressed;
};

/// Runs in Phase::Input after the Input subsystem (add it after Input). Each frame:
/// - press: the topmost raycast-target graphic under the pointer is hit (canvases by sort order,
///   within a canvas later siblings and children on top); the nearest PointerEvents at or above it
///   gets pointer-down and becomes the drag candidate; the nearest interactable Button at or above
///   it is remembered for the click.
/// - held: once the pointer is kDragThreshold canvas units (times the canvas scale factor, in
///   pixels) or more from the press position, begin-drag then drag are sent in that frame; after
///   that drag is sent in every frame the pointer moves. Drags go only to an active, enabled target.
/// - release: any last move is sent as drag; then pointer-up to the press target, the click if the
///   pointer is over the same Button, and end-drag. Pointer-up and end-drag reach their target even
///   when it was hidden meanwhile; when it was destroyed, the template bindings it had at the press
///   are called (each only if its own component still exists), its code listeners are not.
/// A press that lands on an interactable Button is claimed (Input::claimPointer) unless the button's
/// claimsPress is off: polled input
/// (Input::pointerPressed and the rest) does not see it, so game code never acts on a button's tap.
/// Presses on other UI elements (drag handles, backdrops) still reach polled input.
class EventSystem : public Subsystem {
 public:
  /// Pointer travel, in canvas units, before a press becomes a drag.
  static constexpr float kDragThreshold = 10.0f;

  EventSystem();

  void run(Runtime& runtime) override;

  /// The pointer data of the current frame.
  const PointerEventData& pointer() const { return data_; }
  /// True when the pointer is over a raycast-target graphic of an active canvas (checked now).
  bool isPointerOverUi() const;
  /// True when screen pixel `pixel` is over a raycast-target graphic of an active canvas.
  bool isOverUi(Vec2 pixel) const;
  /// Every raycast-target graphic under `pixel`, topmost first.
  std::vector<Graphic*> raycastAll(Vec2 pixel) const;
  /// The object of the topmost raycast-target graphic under `pixel`, or nullptr.
  GameObject* raycast(Vec2 pixel) const;

 private:
  Scene* scene() const;
  void press(Vec2 position);
  void moveWhileHeld();
  void release(Vec2 position);
  void endDrag();

  Runtime* runtime_ = nullptr;
  PointerEventData data_;
  bool pressActive_ = false;
  float dragThresholdPixels_ = kDragThreshold;
  Ref<PointerEvents> pressTarget_;
  Ref<Button> clickTarget_;
  // Bindings of the press target taken at the press, for a target destroyed before the release.
  EventBindings pointerUpAtPress_, endDragAtPress_;
};

}  // namespace dw
