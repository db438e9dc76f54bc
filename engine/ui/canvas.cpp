#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_layout.h"

namespace dw {

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = getComponent<CanvasScaler>();
  const float s = scaler ? scaler->scaleFactor() : 1.0f;
  return s > 0.0f && std::isfinite(s) ? s : 1.0f;
}

Vec2 Canvas::size() const { return screen::safeSize() / scaleFactor(); }

UiRect Canvas::rect() const {
  const Vec2 half = size() * 0.5f;
  return {-half, half};
}

bool Canvas::isRootCanvas() const {
  for (const GameObject* o = gameObject().parent(); o; o = o->parent()) {
    if (o->getComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::place() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  const float s = scaleFactor();
  Vec3 parentScale{1};
  if (const Transform* p = t.parent()) parentScale = p->lossyScale();
  auto divide = [s](float by) { return std::fabs(by) > 1e-12f ? s / by : s; };
  t.setLayoutOffset(Vec3(0));
  t.setLocalScale(Vec3(divide(parentScale.x), divide(parentScale.y), divide(parentScale.z)));
  t.setRotation(math::identity());
  const Vec2 centre = screen::safeCentre();
  t.setPosition(Vec3(centre.x, centre.y, 0.0f));
}

Canvas* Canvas::mostRecentActive(const Scene& scene) {
  const auto& all = scene.componentsOfType<Canvas>();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Canvas* canvas = *it;
    if (canvas->isActiveAndEnabled() && ui::isLive(*canvas)) return canvas;
  }
  return nullptr;
}

Canvas* Canvas::nearest(const GameObject& object) { return object.getComponentInParent<Canvas>(true); }

Canvas* Canvas::rootOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (Canvas* c = o->getComponent<Canvas>()) root = c;
  }
  return root;
}

}  // namespace dw
