/*
 * Works out a canvas's extent in its own units and keeps a root canvas's object aligned with the
 * screen's safe area. place() hands the current scale and centre to placedAsBefore(), which
 * compares them and the transform revisions with placed_, and rewrites the transform only on a
 * difference. placed_ turns valid only after a placing that left the revision unchanged, so a
 * canvas that just moved is placed again before skipping starts. The static lookups search the
 * scene's canvases or climb an object's parents.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_layout.h"

namespace dw {

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = getComponent<CanvasScaler>();
  const float s = scaler ? scaler->scaleFactor() : 1.0f;
  // NaN fails the first test and infinity the second, so size() never divides by zero or a
  // non-finite factor.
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

bool Canvas::placedAsBefore(const Transform& t, float scale, Vec2 centre) const {
  if (!placed_.valid || placed_.structure != gameObject().scene().structureVersion()) return false;
  // Compared bit for bit: a -0 or a NaN that compares equal or unequal must not decide.
  if (std::memcmp(&placed_.scale, &scale, sizeof scale) != 0 || std::memcmp(&placed_.centre, &centre, sizeof centre) != 0)
    return false;
  if (t.revision() != placed_.revision || t.hasEulerHint()) return false;
  std::size_t i = 0;
  for (const Transform* p = t.parent(); p; p = p->parent(), ++i) {
    if (i >= placed_.ancestors.size() || placed_.ancestors[i] != p->revision()) return false;
  }
  // A chain shorter than the recorded one leaves i below the count and fails too.
  return i == placed_.ancestors.size();
}

void Canvas::place() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  const float s = scaleFactor();
  const Vec2 centre = screen::safeCentre();
  if (placedAsBefore(t, s, centre)) return;
  const std::uint64_t before = t.revision();
  Vec3 parentScale{1};
  if (const Transform* p = t.parent()) parentScale = p->lossyScale();
  // Cancels the parent's scale: with s 2 under a parent scaled 4, the local scale is 0.5. A parent
  // axis near zero yields s itself, avoiding a huge or infinite quotient.
  auto divide = [s](float by) { return std::fabs(by) > 1e-12f ? s / by : s; };
  t.setLayoutOffset(Vec3(0));
  t.setLocalScale(Vec3(divide(parentScale.x), divide(parentScale.y), divide(parentScale.z)));
  t.setRotation(math::identity());
  t.setPosition(Vec3(centre.x, centre.y, 0.0f));
  placed_.valid = t.revision() == before && !t.hasEulerHint();
  if (!placed_.valid) return;
  placed_.structure = gameObject().scene().structureVersion();
  placed_.revision = before;
  placed_.scale = s;
  placed_.centre = centre;
  placed_.ancestors.clear();
  for (const Transform* p = t.parent(); p; p = p->parent()) placed_.ancestors.push_back(p->revision());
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
  // No early exit: a canvas found higher up replaces the one below, so the topmost wins.
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (Canvas* c = o->getComponent<Canvas>()) root = c;
  }
  return root;
}

}  // namespace dw
