#pragma once
// Button: clicks when the pointer is released over the button it was pressed on.
#include "engine/core/action.h"
#include "engine/scene/reflect.h"
#include "engine/scene/component.h"

namespace dw {

/// A clickable element. The click reaches the template bindings first, then the code listeners.
class Button : public Component {
 public:
  /// When false, presses on the button do nothing.
  bool interactable = true;
  /// A press on the button is the button's alone: game code polling the pointer does not see it.
  /// Off for a button whose press the level also acts on (a start overlay that also starts steering).
  bool claimsPress = true;
  /// Methods bound in the template, called on click.
  EventBindings onClick;
  /// Code listeners, called on click after the bindings: clicked.add(this, &Foo::OnTap).
  Action<> clicked;

  /// Observer of every button: one was clicked (after its own listeners; for sound cues and the like).
  inline static Action<Button&> anyClicked;

  /// Runs the click (what the event system does on a completed press).
  void click();
  /// True while a press that began on this button is held.
  bool isPressed() const { return pressed_; }

 private:
  friend class EventSystem;
  bool pressed_ = false;
};

}  // namespace dw
