#pragma once
// Inspector: the scene's objects as a tree and the selected object's components with every reflected
// field, for looking into a running game. It keeps what the designer opened and picked; the values are
// read from the scene each time they are asked for (written as the scene dump writes them). Bool
// fields, component enabled flags and float fields can be changed from it. An object is picked by a
// screen point the way a tap there would reach it: the topmost UI graphic, else the collider a ray from
// the main camera meets.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/reflect.h"
#include "engine/render/painter2d.h"

namespace dw {

class Component;
class GameObject;
class Runtime;
class Scene;

class Inspector {
 public:
  /// One line of the tree.
  struct Row {
    GameObject* object = nullptr;
    int depth = 0;
    bool hasChildren = false;
    bool expanded = false;
    bool active = false;  // in the hierarchy
  };
  /// One line of the selected object's components: a component's heading (field null) or one field.
  struct FieldRow {
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    /// The component's type name, or the field's name.
    std::string name;
    /// The field's value as the scene dump writes it (JSON); for a heading "enabled" or "disabled".
    std::string value;
  };

  /// Lines of the tree in scene order; children of objects not expanded are left out.
  std::vector<Row> rows(const Scene& scene) const;
  /// The selected object's components and fields, in component and registration order.
  std::vector<FieldRow> fields() const;

  void toggleExpanded(const GameObject& object);
  void expandAll(const Scene& scene);
  bool expanded(const GameObject& object) const;
  /// Selects an object (nullptr: none) and opens the tree down to it.
  void select(GameObject* object);
  GameObject* selected() const { return selected_.get(); }
  /// The object a tap at `pixel` would reach (see the top of this file), or nullptr.
  static GameObject* objectAt(Runtime& runtime, Vec2 pixel);

  /// Flips a bool field or a heading's enabled flag; false for any other line.
  static bool toggle(const FieldRow& row);
  /// Adds `steps` to a float field (a tenth of its size, at least 0.1, per step); false for other lines.
  static bool nudge(const FieldRow& row, int steps);

  // ---- on screen ----
  /// Where the tree and the fields are drawn on a screen of this size.
  static PixelRect treePanel(int width, int height);
  static PixelRect fieldsPanel(int width, int height);
  /// Takes the pointer (pixels): a press on the tree opens, closes or selects; on the fields it flips
  /// or nudges a value; elsewhere it picks from the view. A drag scrolls the panel it began on.
  void pointer(Runtime& runtime, Vec2 position, bool pressed, bool held, int width, int height);
  /// Draws the panels and the outline of the selected object's colliders (a UI element: its rectangle).
  void draw(Painter2D& painter, Scene& scene, int width, int height);

 private:
  float rowHeight(int height) const;
  void outlineColliders(Painter2D& painter, const GameObject& object) const;

  std::set<std::string> expanded_;  // by path, so what was open stays open when a level restarts
  Ref<GameObject> selected_;
  float treeScroll_ = 0, fieldsScroll_ = 0;  // rows scrolled past
  enum class Drag { None, Tree, Fields } drag_ = Drag::None;
  Vec2 dragLast_{0};
};

}  // namespace dw
