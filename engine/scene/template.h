#pragma once
// Template: a parsed, validated and fully resolved tree of objects loaded from a JSON asset.
//
// ---- The template format (assets/<path>.json, loaded by resource path "<path>") ----
//
// The document is the root object. An object has these keys, all optional:
//   "kind"       top level only: "template" (the default). Files of another kind are left to the
//                validator registered for that kind (TemplateLibrary::registerValidator).
//   "name"       object name (the root defaults to the file name, "Level/Level3" -> "Level3")
//   "id"         a name for references, unique within the file
//   "tag"        default "Untagged"          "layer"   integer, default 0
//   "active"     default true
//   "position"   [x, y, z] local position    "rotation" [x, y, z] local Euler angles in degrees
//   "scale"      [x, y, z] or one number     (default 1)
//   "components" list of {"type": registered type name, "id": ..., "enabled": bool, <field>: value, ...}
//   "children"   list of objects; a child with "template": "<path>" instances that template instead:
//                its own keys name/tag/layer/active/position/rotation/scale/id replace the nested
//                root's, and "overrides": [{"path": "A/B" (below the nested root; "." is the root),
//                "name", "tag", "layer", "active", "position", "rotation", "scale",
//                "components": [{"type": T, "enabled": bool, <field>: value}]}] change its objects
//                (the first component of exact type T on that object); "addComponents": [...] adds
//                components and "children": [...] adds objects below that object.
//
// Field values, by the field's kind:
//   bool, integer, number, string            JSON values of that type
//                                            (a string field may have to name an entry of a
//                                            catalogue such as the sounds: TypeBuilder::namesFrom)
//   2-, 3-, 4-vector                         arrays of 2, 3, 4 numbers
//   colour                                   "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1
//   enum                                     the value's name
//   lists of integers, numbers, strings, 3-vectors: arrays of those
//   object reference                         "#id", or a path "A/B" of names below the root ("." is the
//                                            root), or {"id": "x"} / {"path": "A/B"}, or null. Paths
//                                            continue into nested templates by their objects' names.
//   component reference                      as an object reference: the first component on that
//                                            object that fits the field's type; or "#id" of a component
//   lists of references                      arrays of references
//   template path                            "actors/Dog" (loaded and cached), or null
//   method bindings (events)                 [{"target": reference, "type": T (optional), "method": M}]:
//                                            the target's component of type T, or the first component
//                                            of the object (or the component named by id) that has M
//
// Ids are visible only inside their own file; a nested template's references stay inside it.
// Problems are reported as "file: /json/pointer: message"; "/" stands for the whole file.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/reflect.h"

namespace dw {

/// Where a resolved reference points inside the template's object list.
struct TemplateTarget {
  /// Index into Template::objects(), -1 for none.
  int object = -1;
  /// Index into that object's components, -1 for the object itself.
  int component = -1;
};

/// One designer value of a component field, already parsed and resolved.
struct TemplateValue {
  const FieldInfo* field = nullptr;
  bool boolean = false;
  int integer = 0;
  float number = 0.0f;
  Vec4 vector{0};
  Color color;
  std::string text;
  std::vector<int> integers;
  std::vector<float> numbers;
  std::vector<Vec3> vectors;
  std::vector<std::string> texts;
  /// Object or component references (one for a single reference).
  std::vector<TemplateTarget> targets;
  /// Method names of an event field, one per target.
  std::vector<std::string> methods;
  /// A template path field: the loaded asset, or a weak link when the asset refers back to a
  /// template that was still loading (a template that spawns itself).
  std::string templatePath;
  std::shared_ptr<const Template> asset;
  std::weak_ptr<const Template> weakAsset;
};

/// A component to create: its registered type, enabled flag and designer values.
struct TemplateComponent {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<TemplateValue> values;
};

/// An object to create; objects are listed parents first, children in order.
struct TemplateObject {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0};
  Vec3 eulerAngles{0};
  Vec3 scale{1};
  /// Index of the parent in Template::objects(), -1 for the root.
  int parent = -1;
  std::vector<TemplateComponent> components;
};

/// Deepest nesting of objects a template may hold (nested templates' objects counted where they stand).
constexpr int kMaxTemplateDepth = 256;
/// Most objects one template may create when instantiated (nested templates included).
constexpr std::size_t kMaxTemplateObjects = 20000;

class Template {
 public:
  /// Resource path it was loaded from ("Level/Level3").
  const std::string& path() const { return path_; }
  /// Every object, the root first, parents before their children.
  const std::vector<TemplateObject>& objects() const { return objects_; }
  /// The root object.
  const TemplateObject& root() const { return objects_.front(); }

 private:
  friend class TemplateParser;
  std::string path_;
  std::vector<TemplateObject> objects_;
};

}  // namespace dw
