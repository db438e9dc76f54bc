/*
 * Shows the scene as a tree of rows and the selected object's components as field rows, and lets
 * the pointer work both. rows() and fields() build their lists anew from the live objects at each
 * call, so pointer() and draw() must agree on which row is where: both use the same panel
 * rectangles, row height and whole part of the scroll. A press outside the panels picks an object
 * from the picture instead. What lasts between calls is the selection, the set of opened paths,
 * the scroll positions and the drag.
 */
#include "engine/tools/inspector.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_dump.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_layout.h"

namespace dw {

namespace {

int depthOf(const GameObject& o) {
  int d = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Destroyed children can still be in the list; without the check an object could show an arrow
// that opens nothing.
bool hasLiveChildren(const GameObject& o) {
  for (const auto& c : o.children())
    if (!c->isDestroyed()) return true;
  return false;
}

// Text cut to about `chars` characters, so a long list does not run over the panel.
std::string fit(std::string text, std::size_t chars) {
  if (text.size() > chars && chars > 3) text = text.substr(0, chars - 3) + "...";
  return text;
}

const Color kPanel{0.08f, 0.09f, 0.11f, 0.82f};
const Color kSelectedRow{0.25f, 0.35f, 0.6f, 0.9f};
const Color kActiveText{0.95f, 0.95f, 0.95f, 1};
const Color kInactiveText{0.55f, 0.55f, 0.58f, 1};
const Color kHeading{1.0f, 0.82f, 0.4f, 1};
const Color kOutline{0.3f, 1.0f, 0.45f, 1};

}  // namespace

// ---- the model ----

std::vector<Inspector::Row> Inspector::rows(const Scene& scene) const {
  std::vector<Row> out;
  int hiddenBelow = -1;  // depth of a closed object whose descendants are being skipped
  scene.forEachObject([&](GameObject& o) {
    const int depth = depthOf(o);
    // This relies on each object being visited before its descendants, with those following
    // directly. If A at depth 0 is closed, its child at depth 1 is skipped, and the next object at
    // depth 0 ends the skipping.
    if (hiddenBelow >= 0 && depth > hiddenBelow) return;
    hiddenBelow = -1;
    Row row{&o, depth, hasLiveChildren(o), expanded(o), o.activeInHierarchy()};
    if (!row.expanded) hiddenBelow = depth;
    out.push_back(row);
  });
  return out;
}

std::vector<Inspector::FieldRow> Inspector::fields() const {
  std::vector<FieldRow> out;
  GameObject* o = selected_.get();
  if (!o) return out;
  for (const auto& c : o->components()) {
    if (c->isDestroyed()) continue;
    // A null field marks the component's heading row; toggle(), pointer() and draw() tell the rows
    // apart by it.
    out.push_back({c.get(), nullptr, std::string(c->typeName()), c->enabled() ? "enabled" : "disabled"});
    if (const TypeInfo* type = c->typeInfo()) {
      for (const FieldInfo& f : type->fields) out.push_back({c.get(), &f, f.name, dumpField(f, *c).dump()});
    }
  }
  return out;
}

// Opened objects are remembered by path, not by pointer, so a destroyed one leaves no pointer
// behind and a new object with the same path shows as open.
bool Inspector::expanded(const GameObject& object) const { return expanded_.count(object.path()) > 0; }

void Inspector::toggleExpanded(const GameObject& object) {
  const std::string path = object.path();
  if (!expanded_.erase(path)) expanded_.insert(path);
}

void Inspector::expandAll(const Scene& scene) {
  scene.forEachObject([this](GameObject& o) { expanded_.insert(o.path()); });
}

void Inspector::select(GameObject* object) {
  selected_.reset(object);
  fieldsScroll_ = 0;
  // rows() leaves out what lies below a closed object, so each ancestor is opened; the object
  // itself keeps its state.
  for (GameObject* p = object ? object->parent() : nullptr; p; p = p->parent()) expanded_.insert(p->path());
}

GameObject* Inspector::objectAt(Runtime& runtime, Vec2 pixel) {
  pixel = screen::clamp(pixel);  // where a pointer there is taken to be
  // As a press there: UI first (presses over UI never reach 3D objects), then the main camera's ray.
  if (EventSystem* events = runtime.find<EventSystem>()) {
    if (GameObject* ui = events->raycast(pixel)) return ui;
  }
  if (PhysicsWorld* world = runtime.find<PhysicsWorld>()) {
    RaycastHit hit;
    if (world->raycastFromScreen(pixel, hit)) return &hit.gameObject();
  }
  return nullptr;
}

bool Inspector::toggle(const FieldRow& row) {
  if (!row.component || row.component->isDestroyed()) return false;
  if (!row.field) {
    row.component->setEnabled(!row.component->enabled());
    return true;
  }
  if (row.field->kind != FieldKind::Bool) return false;
  bool& value = *static_cast<bool*>(row.field->address(*row.component));
  value = !value;
  return true;
}

bool Inspector::nudge(const FieldRow& row, int steps) {
  if (!row.component || row.component->isDestroyed() || !row.field || row.field->kind != FieldKind::Float) return false;
  float& value = *static_cast<float*>(row.field->address(*row.component));
  // The step is a tenth of the value's power of ten, but at least 0.1: 250 moves by 10, 25 by 1
  // and 3 by 0.1. The 1e-6 keeps log10 finite at 0. The step is worked out anew for each call, so
  // 100 goes down to 90, and from there up to 91.
  const float step = std::max(0.1f, std::pow(10.0f, std::floor(std::log10(std::max(std::abs(value), 1e-6f)))) / 10.0f);
  value += step * static_cast<float>(steps);
  return true;
}

// ---- on screen ----

PixelRect Inspector::treePanel(int width, int height) {
  // y grows upward, so this is the top 45 percent: on 1000 by 800 pixels, x 0 to 580 and y 440 to
  // 800. The fields panel takes y 0 to 288 there, which leaves the band between them for picking.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The left part of the top: the view stays open beside it and below it for picking.
  return {{0, h * 0.55f}, {w * 0.58f, h}};
}

PixelRect Inspector::fieldsPanel(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return {{0, 0}, {w, h * 0.36f}};
}

float Inspector::rowHeight(int height) const { return std::clamp(static_cast<float>(height) / 42.0f, 14.0f, 30.0f); }

namespace {
bool inside(const PixelRect& r, Vec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }
// Index of the row under `p` in a panel whose rows run down from its top, scrolled by `scroll` rows.
int rowAt(const PixelRect& panel, Vec2 p, float rowHeight, float scroll) {
  // With the top at 800, rows of 20 and a scroll of 3, y 745 gives 2.75 + 3, so row 5. The result
  // can lie past the end of the list, so callers check it.
  return static_cast<int>(std::floor((panel.max.y - p.y) / rowHeight + scroll));
}
}  // namespace

// A new press decides which panel a drag belongs to and acts at once on the row under it. While it
// stays held, later calls only scroll that panel, even when the pointer has left it.
void Inspector::pointer(Runtime& runtime, Vec2 position, bool pressed, bool held, int width, int height) {
  const PixelRect tree = treePanel(width, height), values = fieldsPanel(width, height);
  const float rh = rowHeight(height);
  if (held && !pressed && drag_ != Drag::None) {
    float& scroll = drag_ == Drag::Tree ? treeScroll_ : fieldsScroll_;
    // Moving up 40 pixels with rows of 20 scrolls on by 2 rows. Only the lower limit is kept here;
    // draw() applies the upper one, where it has the list's length.
    scroll = std::max(0.0f, scroll + (position.y - dragLast_.y) / rh);
    dragLast_ = position;
    return;
  }
  if (!held) drag_ = Drag::None;
  if (!pressed) return;
  dragLast_ = position;
  Scene& scene = runtime.scene();
  if (inside(tree, position)) {
    drag_ = Drag::Tree;
    const std::vector<Row> all = rows(scene);
    // draw() starts at a whole row, so the fraction of the scroll is dropped here too; otherwise a
    // press could hit the row next to the one shown.
    const int i = rowAt(tree, position, rh, std::floor(treeScroll_));
    if (i < 0 || i >= static_cast<int>(all.size())) return;
    const Row& row = all[static_cast<std::size_t>(i)];
    // The arrow's zone grows with the indent: at depth 2 and rows of 20 it ends 56 pixels in.
    const float arrowEnd = tree.min.x + rh * (static_cast<float>(row.depth) * 0.8f + 1.2f);
    if (row.hasChildren && position.x < arrowEnd) toggleExpanded(*row.object);
    else select(row.object);
    return;
  }
  if (inside(values, position)) {
    drag_ = Drag::Fields;
    const std::vector<FieldRow> all = fields();
    const int i = rowAt(values, position, rh, std::floor(fieldsScroll_)) - 1;  // under the object's path
    if (i < 0 || i >= static_cast<int>(all.size())) return;
    const FieldRow& row = all[static_cast<std::size_t>(i)];
    if (row.field && row.field->kind == FieldKind::Float) {
      // The two ends of a float line step it down and up.
      const float x = (position.x - values.min.x) / values.size().x;
      if (x < 0.15f) nudge(row, -1);
      else if (x > 0.85f) nudge(row, 1);
    } else {
      toggle(row);
    }
    return;
  }
  // A miss clears the selection. A hit has its ancestors opened by select(), so the rows must be
  // built after this call to include it.
  select(objectAt(runtime, position));
  if (GameObject* picked = selected_.get()) {
    const std::vector<Row> all = rows(scene);
    const int visible = static_cast<int>(tree.size().y / rh);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].object != picked) continue;
      const float at = static_cast<float>(i);
      // A row out of view is brought to third place from the top: row 40 sets the scroll to 38.
      if (at < treeScroll_ || at >= treeScroll_ + static_cast<float>(visible)) treeScroll_ = std::max(0.0f, at - 2.0f);
    }
  }
}

void Inspector::draw(Painter2D& painter, Scene& scene, int width, int height) {
  if (GameObject* o = selected_.get()) outlineColliders(painter, *o);
  const float rh = rowHeight(height);
  TextStyle style;
  style.pixelSize = rh * 0.72f;
  style.horizontal = TextAlign::Start;
  style.wrap = false;
  const auto charsIn = [&](const PixelRect& r) { return static_cast<std::size_t>(r.size().x / (style.pixelSize * 0.55f)); };

  const PixelRect tree = treePanel(width, height);
  painter.shape(tree, PaintShape::Rectangle, kPanel);
  const std::vector<Row> all = rows(scene);
  const int visible = static_cast<int>(tree.size().y / rh);
  // The list may have shrunk since the last scroll: 30 rows with 18 visible allow at most 12, so a
  // scroll of 15 becomes 12.
  treeScroll_ = std::min(treeScroll_, static_cast<float>(std::max(0, static_cast<int>(all.size()) - visible)));
  const int first = static_cast<int>(std::floor(treeScroll_));
  for (int i = 0; i < visible && first + i < static_cast<int>(all.size()); ++i) {
    const Row& row = all[static_cast<std::size_t>(first + i)];
    const float top = tree.max.y - rh * static_cast<float>(i);
    const PixelRect line{{tree.min.x, top - rh}, {tree.max.x, top}};
    if (row.object == selected_.get()) painter.shape(line, PaintShape::Rectangle, kSelectedRow);
    const std::string mark = row.hasChildren ? (row.expanded ? "v " : "> ") : "  ";
    const std::string text = std::string(static_cast<std::size_t>(row.depth) * 2, ' ') + mark + row.object->name() +
                             (row.active ? "" : "  (inactive)");
    style.color = row.active ? kActiveText : kInactiveText;
    painter.text({{line.min.x + rh * 0.3f, line.min.y}, line.max}, fit(text, charsIn(tree)), style);
  }

  const PixelRect values = fieldsPanel(width, height);
  painter.shape(values, PaintShape::Rectangle, kPanel);
  const std::vector<FieldRow> fieldRows = fields();
  const int shown = static_cast<int>(values.size().y / rh);
  // The path line takes one place, so 20 field rows on 14 lines allow a scroll of 7.
  fieldsScroll_ = std::min(fieldsScroll_, static_cast<float>(std::max(0, static_cast<int>(fieldRows.size()) + 1 - shown)));
  const int firstField = static_cast<int>(std::floor(fieldsScroll_));
  if (GameObject* o = selected_.get(); !o) {
    style.color = kInactiveText;
    painter.text({{values.min.x + rh * 0.3f, values.max.y - rh}, values.max}, "Tap an object or a line of the tree", style);
  }
  if (GameObject* o = selected_.get()) {
    style.color = kActiveText;
    painter.text({{values.min.x + rh * 0.3f, values.max.y - rh}, values.max},
                 fit(o->path() + (o->activeInHierarchy() ? "" : "  (inactive)"), charsIn(values)), style);
  }
  for (int i = 0; i + 1 < shown && firstField + i < static_cast<int>(fieldRows.size()); ++i) {
    const FieldRow& row = fieldRows[static_cast<std::size_t>(firstField + i)];
    const float top = values.max.y - rh * static_cast<float>(i + 1);
    const PixelRect line{{values.min.x + rh * 0.3f, top - rh}, {values.max.x, top}};
    std::string text;
    if (!row.field) {
      style.color = kHeading;
      text = row.name + (row.value == "enabled" ? "" : "  (disabled)");
    } else {
      style.color = kActiveText;
      text = "  " + row.name + ": " + row.value;
      if (row.field->kind == FieldKind::Float) text = "- " + text.substr(2) + "  +";
    }
    painter.text(line, fit(text, charsIn(values)), style);
  }
}

void Inspector::outlineColliders(Painter2D& painter, const GameObject& object) const {
  if (const std::optional<UiRect> r = ui::screenRectOf(object)) {
    // A UI element: its rectangle on the screen.
    const float t = 2.0f;
    painter.shape({{r->min.x, r->min.y}, {r->max.x, r->min.y + t}}, PaintShape::Rectangle, kOutline);
    painter.shape({{r->min.x, r->max.y - t}, {r->max.x, r->max.y}}, PaintShape::Rectangle, kOutline);
    painter.shape({{r->min.x, r->min.y}, {r->min.x + t, r->max.y}}, PaintShape::Rectangle, kOutline);
    painter.shape({{r->max.x - t, r->min.y}, {r->max.x, r->max.y}}, PaintShape::Rectangle, kOutline);
    return;
  }
  Camera* camera = Camera::main();
  if (!camera) return;
  for (Collider* c : object.getComponents<Collider>()) {
    // The shape's box in the object's own space.
    Vec3 half{0.5f};
    if (auto* box = dynamic_cast<BoxCollider*>(c)) half = box->size * 0.5f;
    else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) half = Vec3(sphere->radius);
    else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      half = Vec3(capsule->radius);
      // Radius 0.5 and height 2 along axis 1 give (0.5, 1, 0.5); a height below twice the radius
      // counts as a sphere.
      half[static_cast<int>(capsule->direction)] = std::max(capsule->radius, capsule->height * 0.5f);
    } else if (auto* controller = dynamic_cast<CharacterController*>(c)) {
      half = Vec3(controller->radius, std::max(controller->radius, controller->height * 0.5f), controller->radius);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      std::vector<Vec3> vertices = mesh->vertices;
      std::vector<int> triangles;
      if (vertices.empty()) MeshCollider::primitiveMesh(mesh->primitive, vertices, triangles);
      Vec3 extent{0};
      // The box is symmetric about the centre, so the farthest vertex on either side counts: x
      // from -1 to 3 gives 3.
      for (const Vec3& v : vertices) extent = glm::max(extent, glm::abs(v));
      if (!vertices.empty()) half = extent;
    }
    Vec2 corners[8];
    bool behind = false;
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the signs for x, y and z: 5 is +x, -y, +z.
      const Vec3 local = c->center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
      const Vec3 s = camera->worldToScreen(object.transform().transformPoint(local));
      // A corner level with or behind the camera has no usable screen position, so one such corner
      // drops this collider's whole outline.
      behind = behind || s.z <= 0;
      corners[i] = Vec2(s.x, s.y);
    }
    if (behind) continue;
    for (int a = 0; a < 8; ++a) {
      for (int bit = 1; bit < 8; bit <<= 1) {
        // An edge joins corners that differ in one bit. Starting only from the corner without that
        // bit takes each of the 12 edges once, such as 1 to 3 for bit 2.
        if (a & bit) continue;
        const Vec2 from = corners[a], to = corners[a | bit];
        const Vec2 d = to - from;
        const float length = glm::length(d);
        if (length < 0.5f) continue;
        const Vec2 mid = (from + to) * 0.5f;
        // The shape is a level bar 2 pixels thick around the midpoint, so the turn has to be set
        // before it is drawn.
        painter.setRotation(mid, std::atan2(d.y, d.x));
        painter.shape({{mid.x - length * 0.5f, mid.y - 1.0f}, {mid.x + length * 0.5f, mid.y + 1.0f}}, PaintShape::Rectangle, kOutline);
      }
    }
    // The rotation stays set in the painter; without this reset the panels drawn next would be
    // turned too.
    painter.setRotation({0, 0}, 0);
  }
}

}  // namespace dw
