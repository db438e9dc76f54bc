#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace dw::ui {
namespace {

// The UI below every root canvas, flattened in depth-first order (parents before children, earlier
// siblings first), as a walk of the tree would visit it. Made again only when the scene's shape changes:
// each frame then lays out the list instead of walking the tree and looking up components.
struct LayoutPlan {
  std::uint64_t version = ~std::uint64_t{0};
  // What an element's layout is worked out from, compared bit for bit with the last pass's.
  struct Inputs {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta;
    UiRect parentRect;
  };
  static_assert(sizeof(Inputs) == 12 * sizeof(float), "compared as bytes: no padding");
  struct Element {
    const RectTransform* rect;  // nullptr: a plain object, centred in its parent's rectangle
    Transform* transform;       // the object's
    std::size_t parent;         // index of the parent's element
    // The last pass's inputs and the offset it gave: the same inputs give the same offset and
    // rectangle, so while the transform still has that offset there is nothing to do.
    bool laidOut = false;
    Inputs inputs{};
    Vec3 offset{0};
  };
  struct Root {
    Canvas* canvas;
    const Canvas* rectSource;  // the first canvas on the object, whose rectangle the object has
    std::size_t first, end;    // its elements; `first` is the canvas's own object
  };
  std::vector<Root> roots;
  std::vector<Element> elements;
  std::vector<UiRect> rects;  // each element's rectangle, from the last pass that worked it out
};

void planBelow(const GameObject& object, std::size_t index, LayoutPlan& plan) {
  for (const auto& child : object.children()) {
    if (child->isDestroyed()) continue;
    const std::size_t at = plan.elements.size();
    plan.elements.push_back({child->getComponent<RectTransform>(), &child->transform(), index});
    planBelow(*child, at, plan);
  }
}

LayoutPlan& layoutPlan(const Scene& scene) {
  // The plan is a cache of the scene's shape: keeping it does not change the scene.
  LayoutPlan& plan = const_cast<Scene&>(scene).attachment<LayoutPlan>();
  if (plan.version == scene.structureVersion()) return plan;
  plan.version = scene.structureVersion();
  plan.roots.clear();
  plan.elements.clear();
  for (Canvas* canvas : scene.componentsOfType<Canvas>()) {
    if (canvas->isDestroyed() || !canvas->isRootCanvas()) continue;
    const GameObject& object = canvas->gameObject();
    const std::size_t first = plan.elements.size();
    plan.elements.push_back({nullptr, nullptr, first});
    planBelow(object, first, plan);
    plan.roots.push_back({canvas, object.getComponent<Canvas>(), first, plan.elements.size()});
  }
  plan.rects.resize(plan.elements.size());
  return plan;
}

void collectGraphics(const GameObject& object, std::vector<Graphic*>& out) {
  if (!object.activeInHierarchy() || !object.isAlive()) return;
  for (const auto& c : object.components()) {
    if (!c->isAlive() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back(g);
  }
  for (const auto& child : object.children()) collectGraphics(*child, out);
}

// The world (screen) point of a local point, ignoring depth: UI is drawn flat on the screen.
Vec2 toScreen(const Mat4& m, Vec2 local) {
  const Vec4 p = m * Vec4(local.x, local.y, 0.0f, 1.0f);
  return {p.x, p.y};
}

}  // namespace

bool isLive(const Component& component) {
  if (!component.isAlive()) return false;
  for (const GameObject* o = &component.gameObject(); o; o = o->parent()) {
    if (!o->isAlive()) return false;
  }
  return true;
}

UiRect localRectOf(const GameObject& object) {
  if (const Canvas* c = object.getComponent<Canvas>(); c && c->isRootCanvas()) return c->rect();
  if (const RectTransform* r = object.getComponent<RectTransform>()) return r->rect();
  if (const GameObject* parent = object.parent()) {
    const Vec2 half = localRectOf(*parent).size() * 0.5f;
    return {-half, half};
  }
  return {};
}

void refreshChain(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
  // Top down, each object's rectangle worked out once from its parent's, as localRectOf would find it
  // (rectangles do not depend on placements), instead of again from the root for every element.
  UiRect parentRect{};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& o = **it;
    const bool top = it == chain.rbegin();
    UiRect rect{};
    if (Canvas* c = o.getComponent<Canvas>(); c && c->isRootCanvas()) {
      c->place();
      rect = c->rect();
    } else if (const RectTransform* r = o.getComponent<RectTransform>()) {
      r->applyLayoutIn(top ? UiRect{} : parentRect);
      rect = r->rectIn(top ? Vec2(0) : parentRect.size());
    } else if (!top) {
      const Vec2 half = parentRect.size() * 0.5f;
      rect = {-half, half};
    }
    parentRect = rect;
  }
}

void refreshLayout(const Scene& scene) {
  LayoutPlan& plan = layoutPlan(scene);
  std::vector<UiRect>& rects = plan.rects;
  for (const LayoutPlan::Root& root : plan.roots) {
    root.canvas->place();
    // Each element's rectangle is worked out once from its parent's, as localRectOf would find it.
    rects[root.first] = root.rectSource->rect();
    for (std::size_t i = root.first + 1; i < root.end; ++i) {
      LayoutPlan::Element& e = plan.elements[i];
      const UiRect& parentRect = rects[e.parent];
      if (e.rect) {
        const RectTransform& r = *e.rect;
        const LayoutPlan::Inputs inputs{r.anchorMin, r.anchorMax, r.pivot, r.sizeDelta, parentRect};
        // == as setLayoutOffset compares: an offset it would not write again is left alone.
        if (e.laidOut && std::memcmp(&inputs, &e.inputs, sizeof inputs) == 0 && e.transform->layoutOffset() == e.offset)
          continue;
        e.offset = r.layoutOffsetIn(parentRect);
        e.transform->setLayoutOffset(e.offset);
        rects[i] = r.rectIn(parentRect.size());
        e.inputs = inputs;
        e.laidOut = true;
      } else {
        const Vec2 half = parentRect.size() * 0.5f;
        rects[i] = {-half, half};
      }
    }
  }
}

std::vector<Canvas*> canvasesInDrawOrder(const Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* canvas : scene.componentsOfType<Canvas>()) {
    if (!canvas->isActiveAndEnabled()) continue;
    if (canvas->isRootCanvas() && isLive(*canvas)) out.push_back(canvas);
  }
  // components() is in creation order, so a stable sort keeps later canvases on top among equals.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

std::vector<Graphic*> graphicsInDrawOrder(const Scene& scene) {
  std::vector<Graphic*> out;
  for (Canvas* canvas : canvasesInDrawOrder(scene)) collectGraphics(canvas->gameObject(), out);
  return out;
}

UiRect screenBounds(const GameObject& object, const UiRect& local) {
  const Mat4 m = object.transform().localToWorld();
  const Vec2 corners[4] = {toScreen(m, local.min), toScreen(m, {local.max.x, local.min.y}),
                           toScreen(m, local.max), toScreen(m, {local.min.x, local.max.y})};
  UiRect out{corners[0], corners[0]};
  for (const Vec2& p : corners) {
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

bool hitTest(const GameObject& object, const UiRect& local, Vec2 pixel) {
  // Solve the element's 2D placement (x and y columns of its matrix) for the local point under the pixel.
  const Mat4 m = object.transform().localToWorld();
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;  // scaled to nothing
  const Vec2 r = pixel - Vec2(m[3][0], m[3][1]);
  const Vec2 p{(d * r.x - b * r.y) / det, (a * r.y - c * r.x) / det};
  return local.contains(p);
}

std::optional<UiRect> screenRectOf(const GameObject& object) {
  const RectTransform* r = object.getComponent<RectTransform>();
  if (!r && !Canvas::nearest(object)) return std::nullopt;
  refreshChain(object);
  return screenBounds(object, localRectOf(object));
}

Vec2 screenToCanvas(Vec2 pixel, float scaleFactor, Vec2 screenSize) {
  return (pixel - screenSize * 0.5f) / scaleFactor;
}

Vec2 canvasToScreen(Vec2 canvasPoint, float scaleFactor, Vec2 screenSize) {
  return canvasPoint * scaleFactor + screenSize * 0.5f;
}

Vec2 screenToCanvas(Vec2 pixel, const Canvas& canvas) {
  return (pixel - screen::safeCentre()) / canvas.scaleFactor();
}

Vec2 canvasToScreen(Vec2 canvasPoint, const Canvas& canvas) {
  return canvasPoint * canvas.scaleFactor() + screen::safeCentre();
}

}  // namespace dw::ui
