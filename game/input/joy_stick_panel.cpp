/*
 * Turns a held pointer into a 2D offset and reports it to the handlers from update. A press that
 * is not over other UI stores _downPos; while it is held, the base is drawn there, a transparent
 * marker is put under the finger and the knob is moved to the marker, so the knob's anchored
 * position is the offset. The static factory builds the panel from a template, and awake has to
 * find the parts before update can move them.
 */
#include "game/input/joy_stick_panel.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/util/bramble_tool_kit.h"

namespace dw {

JoyStickPanel* JoyStickPanel::GetJoyStickPanel(bool isVisible, Transform* root) {
  Runtime& rt = Runtime::current();
  GameObject* parent = root ? root->gameObject() : nullptr;
  if (!parent) {
    Canvas* canvas = Canvas::mostRecentActive(rt.scene());
    if (!canvas) canvas = BrambleToolKit::CreateSimpleStandardCanvas();
    parent = &canvas->gameObject();
  }
  TemplateLibrary* library = rt.find<TemplateLibrary>();
  auto tpl = library ? library->load("JoyStickPanel") : nullptr;
  if (!tpl) {
    log::error("joystick template JoyStickPanel is missing");
    return nullptr;
  }
  GameObject* object = instantiate(*tpl, rt.scene(), parent);
  JoyStickPanel* panel = object ? object->getComponent<JoyStickPanel>() : nullptr;
  if (panel && !isVisible) panel->SetJoystickInvisible();
  return panel;
}

void JoyStickPanel::awake() {
  GameObject* back = gameObject().findChild("JoyStickBack");
  GameObject* stick = back ? back->findChild("Stick") : nullptr;
  _joyStickBackRect.reset(back ? back->getComponent<RectTransform>() : nullptr);
  _stickRect.reset(stick ? stick->getComponent<RectTransform>() : nullptr);
  if (stick) {
    // The copy hangs under the panel, not under the base, so moving the base does not carry it
    // along; it stays transparent and only marks the finger's place.
    GameObject* marker = instantiate(*stick, scene(), &gameObject());
    _stickRectClone.reset(marker->getComponent<RectTransform>());
    if (auto* image = marker->getComponent<Image>()) image->color = Color{1, 1, 1, 0};
  }
  HideJoyStickRender();
}

Vec2 JoyStickPanel::CanvasSize() {
  // The cached size holds while the safe area keeps its size; the fallback is not cached, so a
  // canvas found later is still measured.
  if (!_canvasSize || _canvasMeasuredOnScreen != screen::safeSize()) {
    const Canvas* canvas = Canvas::nearest(gameObject());
    if (!canvas) return BrambleToolKit::kFallbackCanvasSize;
    _canvasSize = canvas->size();
    _canvasMeasuredOnScreen = screen::safeSize();
  }
  return *_canvasSize;
}

void JoyStickPanel::ShowJoyStickRender() {
  if (RectTransform* back = _joyStickBackRect.get()) back->gameObject().setActive(true);
  if (RectTransform* marker = _stickRectClone.get()) marker->gameObject().setActive(true);
}

void JoyStickPanel::HideJoyStickRender() {
  if (RectTransform* back = _joyStickBackRect.get()) back->gameObject().setActive(false);
  if (RectTransform* marker = _stickRectClone.get()) marker->gameObject().setActive(false);
}

void JoyStickPanel::SetJoystickInvisible() {
  const Color clear{1, 1, 1, 0};
  if (RectTransform* stick = _stickRect.get()) {
    if (auto* image = stick->getComponent<Image>()) image->color = clear;
  }
  if (RectTransform* back = _joyStickBackRect.get()) {
    if (auto* image = back->getComponent<Image>()) image->color = clear;
  }
}

void JoyStickPanel::update() {
  Runtime& rt = Runtime::current();
  const Input& input = rt.get<Input>();
  const Vec3 pointer(input.pointerPosition(), 0.0f);
  RectTransform* back = _joyStickBackRect.get();
  RectTransform* stick = _stickRect.get();
  RectTransform* marker = _stickRectClone.get();

  if (input.pointerPressed()) {
    const EventSystem* events = rt.find<EventSystem>();
    // A press on a button or panel belongs to that element: no joystick, no report this frame.
    if (events && events->isPointerOverUi()) return;
    _down = true;
    _downPos = pointer;
    if (back) back->setAnchoredPosition(BrambleToolKit::ScreenToAnchorPos(_downPos, CanvasSize()));
    ShowJoyStickRender();
  }
  if (input.pointerReleased()) {
    _down = false;
    HideJoyStickRender();
  }
  if (_down && back && stick && marker) {
    // Order matters: the knob sits under the base, so the base has to be in place before the
    // knob's anchored position is read as the offset.
    back->setAnchoredPosition(BrambleToolKit::ScreenToAnchorPos(_downPos, CanvasSize()));
    marker->setAnchoredPosition(BrambleToolKit::ScreenToAnchorPos(pointer, CanvasSize()));
    stick->setScreenPosition(marker->screenPosition());
    const Vec2 offset = stick->anchoredPosition();
    // An offset of (60, 80) has length 100, so the knob is drawn at (30, 40) while the handlers
    // still receive (60, 80). With a frame of 0.02 s the base covers 0.02 * 5 = a tenth of the gap
    // to the finger.
    if (glm::length(offset) > Radius) {
      stick->setAnchoredPosition(glm::normalize(offset) * Radius);
      _downPos = math::lerp(_downPos, pointer, rt.time().deltaTime * FollowSpeed);
    }
    _onJoyStickInput.invoke(offset);
  } else {
    // Zero is reported on idle frames too, which lets a handler that smooths its input settle back
    // to rest.
    _onJoyStickInput.invoke(Vec2(0));
  }
}

}  // namespace dw
