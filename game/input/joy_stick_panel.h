#pragma once
// JoyStickPanel: the floating on-screen joystick. A press outside other UI places the base ring under
// the finger; the knob follows the finger within 50 canvas units of the base, and the base drifts
// after a finger that pulls farther. Every frame it reports the finger's offset from the base.
#include <functional>
#include <optional>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace dw {

class Transform;

class JoyStickPanel : public Component {
 public:
  /// Rate at which the base follows a finger beyond the radius.
  static constexpr float FollowSpeed = 5.0f;
  /// The knob's largest distance from the base centre, in canvas units.
  static constexpr float Radius = 50.0f;

  /// Creates a joystick from the "JoyStickPanel" template under `root` (none: the most recent active
  /// canvas, or a new one) and returns it; invisible ones still work. Nullptr when the template is missing.
  static JoyStickPanel* GetJoyStickPanel(bool isVisible, Transform* root = nullptr);

  /// Adds a handler of the offset; it stops being called once `owner` is destroyed. Returns this joystick.
  template <typename T>
  JoyStickPanel* OnJoyStickInput(T* owner, void (T::*method)(Vec2)) {
    _onJoyStickInput.add(owner, method);
    return this;
  }
  /// Adds a free handler of the offset; returns this joystick.
  JoyStickPanel* OnJoyStickInput(std::function<void(Vec2)> action) {
    _onJoyStickInput.add(std::move(action));
    return this;
  }
  /// Shows / hides the base and the finger marker together.
  void ShowJoyStickRender();
  void HideJoyStickRender();
  /// Makes the base and knob images transparent white.
  void SetJoystickInvisible();

  /// The base, the knob and the finger marker (for tests and tools).
  RectTransform* backRect() const { return _joyStickBackRect.get(); }
  RectTransform* stickRect() const { return _stickRect.get(); }
  RectTransform* stickMarkerRect() const { return _stickRectClone.get(); }
  /// Screen position the base is centred on.
  Vec3 downPosition() const { return _downPos; }

  void awake() override;
  void update() override;

 private:
  /// Size of the nearest canvas at or above the joystick, measured once per screen size (a phone
  /// turned mid-level measures again).
  Vec2 CanvasSize();

  std::optional<Vec2> _canvasSize;
  Vec2 _canvasMeasuredOnScreen{0, 0};
  Ref<RectTransform> _joyStickBackRect;
  Ref<RectTransform> _stickRect;
  Ref<RectTransform> _stickRectClone;
  Vec3 _downPos{0};
  bool _down = false;
  Action<Vec2> _onJoyStickInput;
};

}  // namespace dw
