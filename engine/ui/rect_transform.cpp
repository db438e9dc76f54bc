/*
 * Works out an element's size, rectangle and position from its anchors and its parent's rectangle.
 * Local queries compute straight from the fields, while screen queries first refresh the placement
 * of the whole parent chain, because they read the Transform's world placement. An element that
 * carries a root canvas takes its rectangle from the canvas instead.
 */
#include "engine/ui/rect_transform.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

namespace dw {

Vec2 RectTransform::anchoredPosition() const {
  const Vec3 p = transform().localPosition();
  return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 position) {
  const Vec3 p = transform().localPosition();
  transform().setLocalPosition(Vec3(position.x, position.y, p.z));
}

// With anchors 0 to 1 across a parent 800 wide and a sizeDelta of -20, the width is 1 * 800 - 20 =
// 780.
Vec2 RectTransform::size() const {
  const Canvas* canvas = getComponent<Canvas>();
  if (canvas && canvas->isRootCanvas()) return canvas->size();
  const GameObject* parent = gameObject().parent();
  const Vec2 parentSize = parent ? ui::localRectOf(*parent).size() : Vec2(0);
  return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

UiRect RectTransform::rect() const {
  const Canvas* canvas = getComponent<Canvas>();
  if (canvas && canvas->isRootCanvas()) return canvas->rect();
  const GameObject* parent = gameObject().parent();
  return rectIn(parent ? ui::localRectOf(*parent).size() : Vec2(0));
}

UiRect RectTransform::screenRect() const {
  ui::refreshChain(gameObject());
  return ui::screenBounds(gameObject(), rect());
}

// Without a root canvas there is no scale to convert by, so the bounds stay in screen pixels.
UiRect RectTransform::canvasRect() const {
  const UiRect r = screenRect();
  const Canvas* canvas = Canvas::rootOf(gameObject());
  if (!canvas) return r;
  return {ui::screenToCanvas(r.min, *canvas), ui::screenToCanvas(r.max, *canvas)};
}

Vec2 RectTransform::screenPosition() const {
  ui::refreshChain(gameObject());
  const Vec3 p = transform().position();
  return {p.x, p.y};
}

void RectTransform::setScreenPosition(Vec2 pixel) {
  ui::refreshChain(gameObject());
  const Vec3 p = transform().position();
  transform().setPosition(Vec3(pixel.x, pixel.y, p.z));
}

void RectTransform::applyLayout() const {
  const Canvas* canvas = getComponent<Canvas>();
  if (canvas && canvas->isRootCanvas()) return;  // the canvas places itself
  const GameObject* parent = gameObject().parent();
  // Without a parent the reference rectangle is empty, so the layout offset is zero.
  applyLayoutIn(parent ? ui::localRectOf(*parent) : UiRect{});
}

void RectTransform::awake() { ui::refreshChain(gameObject()); }

}  // namespace dw
