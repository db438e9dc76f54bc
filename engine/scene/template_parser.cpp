/*
 * Turns the JSON document of one template into a flat list of TemplateObject, in two passes. The
 * first, from parse through parseObject, walks the tree, puts parents before their children,
 * copies nested templates in place and collects ids and unresolved references. The second,
 * resolve, turns those references into object and component indices, which has to wait because a
 * reference may name something that comes later in the document. Problems are appended as messages
 * and parsing goes on, so one run reports many of them, but parse hands out a result only when it
 * added none. Templates named by the document come from the library, whose loading_ stack also
 * shows which ones are still unfinished.
 */
#include "engine/scene/template_parser.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

#include "engine/core/json_read.h"

#include "engine/scene/template_library.h"

namespace dw {
using nlohmann::json;

namespace {

// What a JSON value is, for "expected X, got Y" messages.
std::string describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return fmt::format("integer {}", json_read::preview(j));
    case json::value_t::number_float: return fmt::format("number {}", json_read::preview(j));
    case json::value_t::string: {
      const std::string& text = j.get_ref<const std::string&>();
      return fmt::format("string '{}'", text.size() > 48 ? text.substr(0, 48) + "..." : text);
    }
    case json::value_t::array: return fmt::format("array of {}", j.size());
    case json::value_t::object: return "object";
    default: return "value";
  }
}

// Escapes a key for use in a JSON Pointer: "a/b~c" becomes "a~1b~0c". Working character by
// character keeps the '~' that an escape adds from being escaped again.
std::string escapeKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string at(const std::string& ptr, const std::string& key) { return ptr + "/" + escapeKey(key); }
std::string at(const std::string& ptr, std::size_t index) { return ptr + "/" + std::to_string(index); }

// A number a float holds without becoming infinite.
bool readFloat(const json& j, float& out) {
  // The range is checked before narrowing, as the cast would otherwise take a value beyond float's
  // range. On failure `out` keeps what it had, so a default set by the caller survives.
  const auto v = json_read::number(j, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  if (v) out = static_cast<float>(*v);
  return v.has_value();
}

bool readInt(const json& j, int& out) {
  const auto v = json_read::wholeNumber(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (v) out = static_cast<int>(*v);
  return v.has_value();
}

// The array must have exactly `count` elements. When a later element is bad, the earlier ones have
// already been written to `out`, so callers must drop the buffer on false.
bool readFloats(const json& j, std::size_t count, float* out) {
  if (!j.is_array() || j.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!readFloat(j[i], out[i])) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts "#RRGGBB", "#RRGGBBAA" or an array of three or four numbers; alpha is 1 when left out.
// "#FF8000" gives 1, 128/255 (about 0.502), 0 and 1. Numbers in an array are taken as they are,
// without clamping to 0..1.
bool readColor(const json& j, Color& out) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // Runs once per pair of digits: a size of 7 gives i = 0 to 2, a size of 9 gives i = 0 to 3, so
    // the index stays within both the text and the four channels.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      const int hi = hexDigit(s[1 + i * 2]);
      const int lo = hexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }
  float c[4] = {1, 1, 1, 1};
  // Anything but a four-element array is read as three numbers, so a wrong length or a value that
  // is no array fails inside readFloats.
  if (!readFloats(j, j.is_array() && j.size() == 4 ? 4 : 3, c)) return false;
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

TemplateParser::TemplateParser(TemplateLibrary& library, std::string path, std::string file, std::vector<std::string>& errors)
    : library_(library), path_(std::move(path)), file_(std::move(file)), errors_(errors) {}

void TemplateParser::error(const std::string& ptr, const std::string& message) {
  // An empty pointer means the document itself and is shown as "/" so that the message keeps its
  // three parts.
  errors_.push_back(fmt::format("{}: {}: {}", file_, ptr.empty() ? "/" : ptr, message));
}

std::string TemplateParser::loadingChain() const {
  std::string chain;
  for (const auto& [path, asset] : library_.loading_) chain += (chain.empty() ? "" : " -> ") + path;
  // With nothing on the loading stack the chain is just this parser's own path.
  return chain.empty() ? path_ : chain;
}

// Must be asked before objects are appended. `deepest` counts levels from the first new object:
// two levels below a parent at depth 3 reach depth 5. Reaching a limit exactly is allowed. After
// the first refusal overLimit_ stays set, so later calls return false without a message and a huge
// document gives one error instead of thousands.
bool TemplateParser::roomFor(const std::string& ptr, int parent, int deepest, std::size_t count) {
  if (overLimit_) return false;
  const int depth = (parent < 0 ? 0 : depths_[parent]) + deepest;
  if (depth > kMaxTemplateDepth) {
    error(ptr, fmt::format("objects nested more than {} levels deep (template chain {})", kMaxTemplateDepth, loadingChain()));
  } else if (objects_.size() + count > kMaxTemplateObjects) {
    error(ptr, fmt::format("more than {} objects in one template (template chain {})", kMaxTemplateObjects, loadingChain()));
  } else {
    return true;
  }
  overLimit_ = true;
  return false;
}

void TemplateParser::addNestedErrors(const std::string& path, const std::vector<std::string>& errors) {
  // A broken template may be used many times in one document; its own problems are copied once,
  // while each use still gets its message from the caller.
  if (std::find(nestedReported_.begin(), nestedReported_.end(), path) != nestedReported_.end()) return;
  nestedReported_.push_back(path);
  errors_.insert(errors_.end(), errors.begin(), errors.end());
}

// Success is judged by whether the error list grew, since the list may already hold entries from
// before the call. `out` is left untouched on failure. On success objects_ is moved away, so a
// parser serves one document.
bool TemplateParser::parse(const json& document, Template& out) {
  const std::size_t before = errors_.size();
  if (!document.is_object()) {
    error("", fmt::format("expected an object, got {}", describe(document)));
    return false;
  }
  parseObject(document, "", -1);
  // Runs even after errors in the first pass, so that bad references are reported in the same run.
  // resolve therefore has to cope with components whose type is null.
  resolve();
  if (errors_.size() != before) return false;
  out.path_ = path_;
  out.objects_ = std::move(objects_);
  return true;
}

// Appends one object and, through parseOwnKeys, everything below it; returns its index, or -1 when
// nothing was added. The object gets its slot before its children are read, and that order, parent
// index below child index, is what parseNested and findBelow rely on.
int TemplateParser::parseObject(const json& j, const std::string& ptr, int parent) {
  if (!j.is_object()) {
    error(ptr, fmt::format("expected an object, got {}", describe(j)));
    return -1;
  }
  if (j.contains("template")) return parseNested(j, ptr, parent);
  if (!roomFor(ptr, parent, 1, 1)) return -1;
  const int index = static_cast<int>(objects_.size());
  objects_.emplace_back();
  // depths_ runs parallel to objects_, with the root at depth 1; roomFor reads the parent's entry,
  // so both must grow together.
  depths_.push_back(parent < 0 ? 1 : depths_[parent] + 1);
  objects_[index].parent = parent;
  // The root is named after the last part of the path, "Level/Level3" giving "Level3". This
  // happens before parseOwnKeys so that a "name" key can still replace it.
  if (parent < 0) {
    const auto slash = path_.rfind('/');
    objects_[index].name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  }
  parseOwnKeys(j, ptr, index, false);
  return index;
}

// Applies the keys of a JSON object to the object already stored at `index`. It serves plain
// objects, the root of a nested template and single keys of an override; `nested` lets "template"
// and "overrides" pass, which parseNested handles itself. Keys that are absent leave the present
// value alone, which is how a nested template's values survive.
void TemplateParser::parseOwnKeys(const json& j, const std::string& ptr, int index, bool nested) {
  for (const auto& [key, value] : j.items()) {
    const std::string p = at(ptr, key);
    // Looked up again for each key, because reading "children" appends to objects_ and may move
    // its storage, leaving an older reference dangling.
    TemplateObject& o = objects_[index];
    if (key == "name" || key == "tag") {
      if (!value.is_string()) {
        error(p, fmt::format("expected string, got {}", describe(value)));
        continue;
      }
      (key == "name" ? o.name : o.tag) = value.get<std::string>();
    } else if (key == "id") {
      if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        error(p, fmt::format("expected string, got {}", describe(value)));
      } else if (!ids_.emplace(value.get<std::string>(), TemplateTarget{index, -1}).second) {
        error(p, fmt::format("duplicate id '{}'", value.get<std::string>()));
      }
    } else if (key == "layer") {
      if (!readInt(value, o.layer)) error(p, fmt::format("expected integer of the int range, got {}", describe(value)));
    } else if (key == "active") {
      if (!value.is_boolean()) error(p, fmt::format("expected bool, got {}", describe(value)));
      else o.active = value.get<bool>();
    } else if (key == "position" || key == "rotation") {
      float v[3];
      if (!readFloats(value, 3, v)) error(p, fmt::format("expected 3-vector, got {}", describe(value)));
      else (key == "position" ? o.position : o.eulerAngles) = Vec3(v[0], v[1], v[2]);
    } else if (key == "scale") {
      float v[3];
      // A single number scales all axes alike: 2 gives (2, 2, 2).
      if (readFloat(value, v[0])) o.scale = Vec3(v[0]);
      else if (readFloats(value, 3, v)) o.scale = Vec3(v[0], v[1], v[2]);
      else error(p, fmt::format("expected 3-vector or number, got {}", describe(value)));
    } else if (key == "components") {
      if (!value.is_array()) {
        error(p, fmt::format("expected a list of components, got {}", describe(value)));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) parseComponent(value[i], at(p, i), index);
    } else if (key == "children") {
      if (!value.is_array()) {
        error(p, fmt::format("expected a list of objects, got {}", describe(value)));
        continue;
      }
      // The returned index is ignored on purpose: a child that fails has reported its error, and
      // its siblings are still read.
      for (std::size_t i = 0; i < value.size(); ++i) parseObject(value[i], at(p, i), index);
    } else if (key == "kind" && index == 0 && ptr.empty()) {
      if (!value.is_string() || value.get_ref<const std::string&>() != "template") {
        error(p, fmt::format("not a template (kind {})", json_read::preview(value)));
      }
    } else if (nested && (key == "template" || key == "overrides")) {
      // handled by parseNested
    } else {
      error(p, fmt::format("unknown key '{}'", key));
    }
  }
}

// Copies the objects of another template into this list, then applies this object's own keys to
// the copied root and finally the overrides. Returns the index of that root, or -1 when nothing
// was copied. The copies are plain entries of objects_, so paths of this document can reach them.
int TemplateParser::parseNested(const json& j, const std::string& ptr, int parent) {
  const json& pathValue = j["template"];
  const std::string p = at(ptr, "template");
  if (!pathValue.is_string()) {
    error(p, fmt::format("expected template path, got {}", describe(pathValue)));
    return -1;
  }
  const std::string nestedPath = pathValue.get<std::string>();
  // A template on the loading stack has no finished objects to copy, so meeting it here is a
  // cycle. The message starts at its first occurrence: with A, B and C loading, nesting B in C
  // gives "B -> C -> B".
  for (std::size_t i = 0; i < library_.loading_.size(); ++i) {
    if (library_.loading_[i].first != nestedPath) continue;
    std::string chain;
    for (std::size_t k = i; k < library_.loading_.size(); ++k) chain += library_.loading_[k].first + " -> ";
    error(p, fmt::format("nested template cycle: {}{}", chain, nestedPath));
    return -1;
  }
  const TemplateLibrary::Entry& entry = library_.loadEntry(nestedPath);
  if (!entry.asset) {
    if (entry.missing) {
      error(p, fmt::format("template '{}' not found", nestedPath));
    } else {
      error(p, fmt::format("nested template '{}' has errors", nestedPath));
      addNestedErrors(nestedPath, entry.errors);
    }
    return -1;
  }
  const auto& nestedObjects = entry.asset->objects();
  // One forward pass is enough because parents precede children: parents -1, 0, 1, 0 give depths
  // 1, 2, 3, 2 and a deepest level of 3.
  std::vector<int> nestedDepths(nestedObjects.size(), 1);
  int deepest = 1;
  for (std::size_t i = 0; i < nestedObjects.size(); ++i) {
    if (nestedObjects[i].parent >= 0) nestedDepths[i] = nestedDepths[nestedObjects[i].parent] + 1;
    deepest = std::max(deepest, nestedDepths[i]);
  }
  // The whole block is checked before any of it is appended, so a nested template goes in complete
  // or not at all and depths_ stays in step with objects_.
  if (!roomFor(ptr, parent, deepest, nestedObjects.size())) return -1;
  const int base = static_cast<int>(objects_.size());
  const int parentDepth = parent < 0 ? 0 : depths_[parent];
  for (int d : nestedDepths) depths_.push_back(parentDepth + d);
  for (const TemplateObject& source : nestedObjects) {
    TemplateObject copy = source;
    // Indices in the source count from its own root, so they are shifted by the number of objects
    // already here: with base 10, parent 2 becomes 12. The source root has no parent and is hung
    // below `parent` instead.
    copy.parent = source.parent < 0 ? parent : source.parent + base;
    for (TemplateComponent& c : copy.components) {
      for (TemplateValue& v : c.values) {
        for (TemplateTarget& t : v.targets) {
          // References inside the nested template were resolved against its own list and need the
          // same shift. A negative index means no target and must stay negative; component indices
          // are relative to their object and do not change.
          if (t.object >= 0) t.object += base;
        }
      }
    }
    objects_.push_back(std::move(copy));
  }
  // Has to follow the copying, since these keys replace values of the copied root, and add to its
  // components and children. Overrides come after, so they can also address children added here.
  parseOwnKeys(j, ptr, base, true);
  if (j.contains("overrides")) {
    const json& overrides = j["overrides"];
    const std::string op = at(ptr, "overrides");
    if (!overrides.is_array()) {
      error(op, fmt::format("expected a list of overrides, got {}", describe(overrides)));
    } else {
      for (std::size_t i = 0; i < overrides.size(); ++i) parseOverride(overrides[i], at(op, i), base, nestedPath);
    }
  }
  return base;
}

// Changes one object inside a nested template already copied to `base`. Overrides are applied in
// list order against the current state, so after one renames an object, later ones must use the
// new name.
void TemplateParser::parseOverride(const json& j, const std::string& ptr, int base, const std::string& nestedPath) {
  if (!j.is_object()) {
    error(ptr, fmt::format("expected an object, got {}", describe(j)));
    return;
  }
  if (!j.contains("path") || !j["path"].is_string()) {
    error(at(ptr, "path"), "expected the path of an object of the nested template");
    return;
  }
  const std::string path = j["path"].get<std::string>();
  // The path starts below the nested root, whose own name is not part of it; "" and "." mean the
  // root itself. The result is an index, so it stays valid while "children" appends objects.
  const int target = findBelow(base, path, static_cast<int>(objects_.size()));
  if (target < 0) {
    error(at(ptr, "path"), fmt::format("no object at path '{}' in template '{}'", path, nestedPath));
    return;
  }
  for (const auto& [key, value] : j.items()) {
    const std::string p = at(ptr, key);
    if (key == "path") continue;
    if (key == "components") {
      if (!value.is_array()) {
        error(p, fmt::format("expected a list of components, got {}", describe(value)));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        const json& c = value[i];
        const std::string cp = at(p, i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          error(at(cp, "type"), "expected the type name of a component to override");
          continue;
        }
        const std::string type = c["type"].get<std::string>();
        int found = -1;
        const auto& comps = objects_[target].components;
        for (std::size_t k = 0; k < comps.size(); ++k) {
          // The first component of the named type is taken, so a second one of the same type
          // cannot be addressed here. The type may be null for an entry added by a component that
          // failed to parse.
          if (comps[k].type && comps[k].type->name == type) {
            found = static_cast<int>(k);
            break;
          }
        }
        if (found < 0) {
          error(at(cp, "type"), fmt::format("no component '{}' on '{}' in template '{}'", type, path, nestedPath));
          continue;
        }
        // Unlike in parseComponent, "id" is not reserved here: it is looked up as a field of the
        // type, and an override cannot give a component an id.
        parseFields(c, cp, target, found, {"type"});
      }
    } else if (key == "addComponents") {
      // New components on an object of the nested template (a collider, a highlight).
      if (!value.is_array()) {
        error(p, fmt::format("expected a list of components, got {}", describe(value)));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) parseComponent(value[i], at(p, i), target);
    } else if (key == "children") {
      // New objects below an object of the nested template (something held in a hand, a pocket).
      if (!value.is_array()) {
        error(p, fmt::format("expected a list of objects, got {}", describe(value)));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) parseObject(value[i], at(p, i), target);
    } else if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
               key == "rotation" || key == "scale") {
      // Wrapped in an object of one key to share the checks of parseOwnKeys. It gets `ptr` and not
      // `p`, because it appends the key itself and would otherwise report "/name/name".
      parseOwnKeys(json{{key, value}}, ptr, target, true);
    } else {
      error(p, fmt::format("unknown key '{}'", key));
    }
  }
}

void TemplateParser::parseComponent(const json& j, const std::string& ptr, int object) {
  if (!j.is_object()) {
    error(ptr, fmt::format("expected a component, got {}", describe(j)));
    return;
  }
  // The slot is added before the type is checked. A component with a bad type stays as an entry
  // with a null type, which tells resolve that the object had a component it could not identify
  // and that a follow-up error would mislead.
  const int index = static_cast<int>(objects_[object].components.size());
  objects_[object].components.emplace_back();
  if (!j.contains("type") || !j["type"].is_string()) {
    error(at(ptr, "type"), "expected the registered type name of the component");
    return;
  }
  const std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = library_.registry_->find(typeName);
  if (!type) {
    error(at(ptr, "type"), fmt::format("unknown component type '{}'", typeName));
    return;
  }
  if (!type->create) {
    error(at(ptr, "type"), fmt::format("component type '{}' cannot be created", typeName));
    return;
  }
  objects_[object].components[index].type = type;
  if (j.contains("id")) {
    const json& id = j["id"];
    if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
      error(at(ptr, "id"), fmt::format("expected string, got {}", describe(id)));
    } else if (!ids_.emplace(id.get<std::string>(), TemplateTarget{object, index}).second) {
      error(at(ptr, "id"), fmt::format("duplicate id '{}'", id.get<std::string>()));
    }
  }
  parseFields(j, ptr, object, index, {"type", "id"});
}

// The component must have a type already. Keys in `reserved` are skipped because the caller has
// dealt with them; "enabled" is taken before the fields are searched, so a field of that name
// would not be reached.
void TemplateParser::parseFields(const json& j, const std::string& ptr, int object, int component,
                                 std::initializer_list<const char*> reserved) {
  const TypeInfo& type = *objects_[object].components[component].type;
  for (const auto& [key, value] : j.items()) {
    const std::string& name = key;  // clang 14 cannot capture a structured binding in a lambda
    if (std::find_if(reserved.begin(), reserved.end(), [&](const char* r) { return name == r; }) != reserved.end()) continue;
    const std::string p = at(ptr, key);
    if (key == "enabled") {
      if (!value.is_boolean()) error(p, fmt::format("expected bool, got {}", describe(value)));
      else objects_[object].components[component].enabled = value.get<bool>();
      continue;
    }
    const FieldInfo* field = type.field(key);
    if (!field) {
      error(p, fmt::format("unknown field '{}' of {}", key, type.name));
      continue;
    }
    parseValue(*field, value, p, object, component);
  }
}

// Builds the value apart from the component and stores it at the end, so input that fails the kind
// check leaves an earlier value in place. `ok` set to false leads to the general "expected X, got
// Y" message; the paths that return early have reported something more exact.
void TemplateParser::parseValue(const FieldInfo& field, const json& j, const std::string& ptr, int object, int component) {
  TemplateValue v;
  v.field = &field;
  bool ok = true;
  std::vector<PendingRef> refs;
  // Queues a reference for resolve and adds an empty target for it; the slot is that target's
  // position. A null reference takes a slot too, so a list keeps its length and order. The value
  // index is 0 for now and filled in once it is known where the value is stored.
  auto addRef = [&](const json& r, const std::string& p, Want want) {
    RefBy by;
    std::string key;
    if (!parseRef(r, p, by, key)) return false;
    refs.push_back({object, component, 0, static_cast<int>(v.targets.size()), by, key, p, want, {}});
    v.targets.push_back({});
    return true;
  };
  switch (field.kind) {
    case FieldKind::Bool:
      ok = j.is_boolean();
      if (ok) v.boolean = j.get<bool>();
      break;
    case FieldKind::Int: ok = readInt(j, v.integer); break;
    case FieldKind::Float: ok = readFloat(j, v.number); break;
    case FieldKind::String:
      ok = j.is_string();
      if (!ok) break;
      v.text = j.get<std::string>();
      // Empty text is not checked. A null set means the catalogue is unknown or could not be read,
      // and the text is then accepted unchecked.
      if (!field.catalogue.empty() && !v.text.empty()) {
        const std::string* source = nullptr;
        const auto* names = library_.catalogueNames(field.catalogue, &source);
        if (names && !names->count(v.text)) {
          error(ptr, fmt::format("'{}' is not one of the {} of {}", v.text, field.catalogue, *source));
          return;
        }
      }
      break;
    // The reader writes consecutive floats starting at x, so the vector's members must lie next to
    // each other in the order x, y, z, w.
    case FieldKind::Vec2: ok = readFloats(j, 2, &v.vector.x); break;
    case FieldKind::Vec3: ok = readFloats(j, 3, &v.vector.x); break;
    case FieldKind::Vec4: ok = readFloats(j, 4, &v.vector.x); break;
    case FieldKind::Color: ok = readColor(j, v.color); break;
    case FieldKind::Enum: {
      ok = j.is_string();
      if (!ok) break;
      const std::string& name = j.get_ref<const std::string&>();
      auto it = std::find(field.enumNames.begin(), field.enumNames.end(), name);
      if (it == field.enumNames.end()) {
        error(ptr, fmt::format("unknown value '{}' of {} ({})", name, field.name, fmt::join(field.enumNames, ", ")));
        return;
      }
      // Stores the position in enumNames: with the names Off, On, Auto, the text "Auto" gives 2.
      v.integer = static_cast<int>(it - field.enumNames.begin());
      break;
    }
    case FieldKind::IntList:
      ok = j.is_array();
      // emplace_back returns the new element and readInt fills it in place. A bad element ends the
      // loop and the partly filled list is dropped with `v`.
      for (std::size_t i = 0; ok && i < j.size(); ++i) ok = readInt(j[i], v.integers.emplace_back());
      break;
    case FieldKind::FloatList:
      ok = j.is_array();
      for (std::size_t i = 0; ok && i < j.size(); ++i) ok = readFloat(j[i], v.numbers.emplace_back());
      break;
    case FieldKind::StringList:
      ok = j.is_array() && std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_string(); });
      if (ok) v.texts = j.get<std::vector<std::string>>();
      break;
    case FieldKind::Vec3List:
      ok = j.is_array();
      for (std::size_t i = 0; ok && i < j.size(); ++i) {
        float e[3];
        ok = readFloats(j[i], 3, e);
        if (ok) v.vectors.emplace_back(e[0], e[1], e[2]);
      }
      break;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      if (!addRef(j, ptr, field.kind == FieldKind::ObjectRef ? Want::Object : Want::Component)) return;
      break;
    case FieldKind::ObjectRefList:
    case FieldKind::ComponentRefList:
      ok = j.is_array();
      for (std::size_t i = 0; ok && i < j.size(); ++i) {
        // The result is ignored: a bad element has reported its own error with its index, and the
        // rest of the list is still checked.
        addRef(j[i], at(ptr, i), field.kind == FieldKind::ObjectRefList ? Want::Object : Want::Component);
      }
      break;
    case FieldKind::TemplateRef:
      parseTemplatePath(j, ptr, v);
      break;
    case FieldKind::Events:
      ok = j.is_array();
      for (std::size_t i = 0; ok && i < j.size(); ++i) {
        const json& b = j[i];
        const std::string bp = at(ptr, i);
        if (!b.is_object()) {
          error(bp, fmt::format("expected {{\"target\": reference, \"method\": name}}, got {}", describe(b)));
          continue;
        }
        for (const auto& [key, value] : b.items()) {
          if (key != "target" && key != "method" && key != "type") error(at(bp, key), fmt::format("unknown key '{}'", key));
        }
        if (!b.contains("method") || !b["method"].is_string()) {
          error(at(bp, "method"), "expected the name of a method");
          continue;
        }
        if (!b.contains("target")) {
          error(at(bp, "target"), "expected a reference to the target");
          continue;
        }
        std::string typeFilter;
        if (b.contains("type")) {
          if (!b["type"].is_string()) {
            error(at(bp, "type"), fmt::format("expected string, got {}", describe(b["type"])));
            continue;
          }
          typeFilter = b["type"].get<std::string>();
        }
        // addRef must succeed before the method is added, because resolve uses one slot number for
        // both targets and methods, and the two lists have to stay the same length.
        if (!addRef(b["target"], at(bp, "target"), Want::Method)) continue;
        refs.back().typeFilter = typeFilter;
        // addRef needed the pointer of "target" for its own errors. From here on the reference
        // carries the pointer of the whole binding, to which resolve appends "/target", "/type" or
        // "/method".
        refs.back().pointer = bp;
        v.methods.push_back(b["method"].get<std::string>());
      }
      break;
  }
  if (!ok) {
    error(ptr, fmt::format("expected {}, got {}", fieldKindName(field.kind), describe(j)));
    return;
  }
  // An override replaces the earlier value of the same field, and forgets its pending references.
  auto& values = objects_[object].components[component].values;
  // Starting at the size of the list means "not there yet"; the search lowers it when the field
  // already has a value.
  int index = static_cast<int>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].field == &field) index = static_cast<int>(i);
  }
  if (index == static_cast<int>(values.size())) {
    values.push_back(std::move(v));
  } else {
    values[index] = std::move(v);
    // The old references carry slots of the replaced value. If a list of three gives way to a list
    // of one, a leftover reference with slot 2 would make resolve write past the end of the new
    // targets.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const PendingRef& r) {
                                    return r.object == object && r.component == component && r.value == index;
                                  }),
                   pending_.end());
  }
  for (PendingRef& r : refs) {
    r.value = index;
    pending_.push_back(std::move(r));
  }
}

// Null is valid and means no reference. "#door" is the id "door", and other text is a path from
// the root of the document, so an empty string names the root itself. Nothing is looked up here;
// that waits for resolve.
bool TemplateParser::parseRef(const json& j, const std::string& ptr, RefBy& by, std::string& key) {
  by = RefBy::None;
  if (j.is_null()) return true;
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (!s.empty() && s[0] == '#') {
      by = RefBy::Id;
      key = s.substr(1);
    } else {
      by = RefBy::Path;
      key = s;
    }
    return true;
  }
  // The object form takes exactly one key and no '#' before an id. Its "path" variant can name an
  // object whose name begins with '#', which the short form would read as an id.
  if (j.is_object() && j.size() == 1 && (j.contains("id") || j.contains("path")) && j.begin()->is_string()) {
    by = j.contains("id") ? RefBy::Id : RefBy::Path;
    key = j.begin()->get<std::string>();
    return true;
  }
  error(ptr, fmt::format("expected a reference (\"#id\", \"path\", {{\"id\"}} or {{\"path\"}}), got {}", describe(j)));
  return false;
}

// Null leaves the field without a template. In contrast to parseNested, naming a template that is
// still loading is allowed, since a handle is stored and no objects are copied; this lets a
// template spawn itself.
void TemplateParser::parseTemplatePath(const json& j, const std::string& ptr, TemplateValue& v) {
  if (j.is_null()) return;
  if (!j.is_string()) {
    error(ptr, fmt::format("expected template path, got {}", describe(j)));
    return;
  }
  v.templatePath = j.get<std::string>();
  for (const auto& [loadingPath, inProgress] : library_.loading_) {
    if (loadingPath == v.templatePath) {
      // Kept apart from `asset` because a template that owned itself, directly or through others,
      // would keep itself alive for good. Its objects are not there yet either, as parse moves
      // them in at the end.
      v.weakAsset = inProgress;
      return;
    }
  }
  const TemplateLibrary::Entry& entry = library_.loadEntry(v.templatePath);
  if (entry.asset) {
    v.asset = entry.asset;
  } else if (entry.missing) {
    error(ptr, fmt::format("template '{}' not found", v.templatePath));
  } else {
    error(ptr, fmt::format("template '{}' has errors", v.templatePath));
    addNestedErrors(v.templatePath, entry.errors);
  }
}

// ---- pass two: references ----

std::string TemplateParser::objectPath(int index) const {
  // Gives a path in the form findBelow takes from the root, so the root's own name is left out: a
  // Hand below an Arm below the root gives "Arm/Hand", and the root itself gives ".".
  if (index <= 0) return ".";
  std::string path = objects_[index].name;
  for (int p = objects_[index].parent; p > 0; p = objects_[p].parent) path = objects_[p].name + "/" + path;
  return path;
}

// Follows the path one name at a time through direct children and returns the index reached, or
// -1. Among siblings of the same name the first in the list wins. Indices from `end` on are not
// considered.
int TemplateParser::findBelow(int from, const std::string& path, int end) const {
  if (path.empty() || path == ".") return from;
  int at = from;
  std::size_t start = 0;
  // The <= lets a trailing slash yield an empty last name: "Arm/" looks for a child with an empty
  // name below Arm and is not the same as "Arm".
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    int next = -1;
    // Starting after `at` loses nothing, because children are stored behind their parent.
    for (int i = at + 1; i < end; ++i) {
      if (objects_[i].parent == at && objects_[i].name == part) {
        next = i;
        break;
      }
    }
    if (next < 0) return -1;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// An id may lead to an object or to one component, while a path leads to an object. Paths start at
// the root of the document wherever the reference stands, and see the names as they are after all
// overrides.
bool TemplateParser::lookup(const PendingRef& ref, TemplateTarget& target) {
  if (ref.by == RefBy::Id) {
    auto it = ids_.find(ref.key);
    if (it == ids_.end()) {
      error(ref.pointer + (ref.want == Want::Method ? "/target" : ""), fmt::format("no object or component with id '{}'", ref.key));
      return false;
    }
    target = it->second;
    return true;
  }
  const int found = findBelow(0, ref.key, static_cast<int>(objects_.size()));
  if (found < 0) {
    error(ref.pointer + (ref.want == Want::Method ? "/target" : ""), fmt::format("no object at path '{}'", ref.key));
    return false;
  }
  target = {found, -1};
  return true;
}

// Used for messages: the name given with the field comes first, then the registered name of its
// C++ type, then a general word.
std::string TemplateParser::refTypeName(const FieldInfo& field) const {
  if (!field.refTypeName.empty()) return field.refTypeName;
  if (field.refType) {
    if (const TypeInfo* t = library_.registry_->find(std::type_index(*field.refType))) return t->name;
  }
  return "component";
}

// Finds out whether a component type suits a reference field by trying the assignment on two probe
// components, which leaves the type test to the field's own setter. Without a probe for either
// type the answer is no.
bool TemplateParser::fits(const FieldInfo& field, const TypeInfo& owner, const TypeInfo& candidate) {
  std::shared_ptr<Component> holder = library_.probe(owner);
  std::shared_ptr<Component> probe = library_.probe(candidate);
  if (!holder || !probe) return false;
  void* address = field.address(*holder);
  bool ok = false;
  if (field.kind == FieldKind::ComponentRef) {
    ok = field.setComponent(address, probe.get());
    // The probes are kept by the library and used again, so the trial pointer has to be taken out;
    // the list case clears its list for the same reason.
    field.setComponent(address, nullptr);
  } else {
    ok = field.pushComponent(address, probe.get());
    field.clearList(address);
  }
  return ok;
}

// Runs once all objects, components and values are in place, so the indices held by the pending
// references are final. A reference that fails is reported and skipped, and the others are still
// resolved.
void TemplateParser::resolve() {
  for (const PendingRef& ref : pending_) {
    TemplateComponent& owner = objects_[ref.object].components[ref.component];
    TemplateValue& value = owner.values[ref.value];
    if (ref.by == RefBy::None) {
      // Other references may be null and keep their empty target, but an event binding has nothing
      // to call without one.
      if (ref.want == Want::Method) error(ref.pointer + "/target", "expected a reference to the target");
      continue;
    }
    TemplateTarget target;
    if (!lookup(ref, target)) continue;
    const TemplateObject& object = objects_[target.object];
    if (ref.want == Want::Object) {
      // An id that names a component is accepted for an object field and stands for the object
      // that carries it.
      value.targets[ref.slot] = {target.object, -1};
      continue;
    }
    if (ref.want == Want::Component) {
      const FieldInfo& field = *value.field;
      if (target.component >= 0) {
        const TypeInfo* type = object.components[target.component].type;
        if (type && !fits(field, *owner.type, *type)) {
          error(ref.pointer, fmt::format("'#{}' is a {}, not a {}", ref.key, type->name, refTypeName(field)));
          continue;
        }
        value.targets[ref.slot] = target;
        continue;
      }
      // The reference names an object, so the first component in its list that fits is chosen. -1
      // means none fits; -2 means a component of unknown type came first and might have been the
      // one, so the search stops without a second message. That -2 stays inside the parser, since
      // the earlier error makes parse fail.
      int found = -1;
      for (std::size_t k = 0; k < object.components.size() && found < 0; ++k) {
        const TypeInfo* type = object.components[k].type;
        if (!type) found = -2;  // an unknown type was reported already
        else if (fits(field, *owner.type, *type)) found = static_cast<int>(k);
      }
      if (found == -1) {
        error(ref.pointer, fmt::format("object '{}' has no {} component", objectPath(target.object), refTypeName(field)));
        continue;
      }
      value.targets[ref.slot] = {target.object, found};
      continue;
    }
    // An event binding: a component of the target that has the method.
    const std::string& method = value.methods[ref.slot];
    const std::string methodPtr = ref.pointer + "/method";
    if (target.component >= 0) {
      const TypeInfo* type = object.components[target.component].type;
      if (!type) continue;
      // The filter compares registered names exactly, so the name of a base type does not match a
      // derived one.
      if (!ref.typeFilter.empty() && type->name != ref.typeFilter) {
        error(ref.pointer + "/type", fmt::format("'#{}' is a {}, not a {}", ref.key, type->name, ref.typeFilter));
      } else if (!type->method(method)) {
        error(methodPtr, fmt::format("{} has no method '{}'", type->name, method));
      } else {
        value.targets[ref.slot] = target;
      }
      continue;
    }
    int found = -1;
    bool unknownTypes = false;
    for (std::size_t k = 0; k < object.components.size(); ++k) {
      const TypeInfo* type = object.components[k].type;
      if (!type) {
        unknownTypes = true;
        continue;
      }
      // With a type filter the first component of that type is taken and its method is checked
      // below; without one, the first component that has the method is taken. Unknown types do not
      // end this search, as a later component may still match, but they silence the error when
      // none does.
      if (!ref.typeFilter.empty() ? type->name == ref.typeFilter : type->method(method) != nullptr) {
        found = static_cast<int>(k);
        break;
      }
    }
    if (found < 0) {
      if (unknownTypes) continue;
      if (!ref.typeFilter.empty()) {
        error(ref.pointer + "/type", fmt::format("object '{}' has no {} component", objectPath(target.object), ref.typeFilter));
      } else {
        error(methodPtr, fmt::format("no component on '{}' has method '{}'", objectPath(target.object), method));
      }
      continue;
    }
    const TypeInfo& type = *object.components[found].type;
    // Can fail only when a type filter made the choice, because the search without a filter has
    // already tested for the method.
    if (!type.method(method)) {
      error(methodPtr, fmt::format("{} has no method '{}'", type.name, method));
      continue;
    }
    value.targets[ref.slot] = {target.object, found};
  }
}

}  // namespace dw
