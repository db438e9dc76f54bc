/*
 * Resolves names and C++ classes to type records, and uses those records to create components and
 * run bound methods. byName_ owns the records, while byType_ points at the same ones. A component
 * carries its record from setType onwards, and EventBindings looks up its methods there.
 */
#include "engine/scene/reflect.h"

#include "engine/core/log.h"

namespace dw {

const char* fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "integer";
    case FieldKind::Float: return "number";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "2-vector";
    case FieldKind::Vec3: return "3-vector";
    case FieldKind::Vec4: return "4-vector";
    case FieldKind::Color: return "colour";
    case FieldKind::Enum: return "enum name";
    case FieldKind::ObjectRef: return "object reference";
    case FieldKind::ComponentRef: return "component reference";
    case FieldKind::ObjectRefList: return "list of object references";
    case FieldKind::ComponentRefList: return "list of component references";
    case FieldKind::IntList: return "list of integers";
    case FieldKind::FloatList: return "list of numbers";
    case FieldKind::Vec3List: return "list of 3-vectors";
    case FieldKind::StringList: return "list of strings";
    case FieldKind::TemplateRef: return "template path";
    case FieldKind::Events: return "list of method bindings";
  }
  return "?";
}

void EventBindings::invoke() const {
  // A called method may change the bindings or destroy the component holding them, so the loop
  // runs over a copy.
  const auto copy = bindings;
  for (const auto& b : copy) {
    // Resolved just before its own call, so a target that an earlier binding destroyed is skipped.
    Component* c = b.target.get();
    if (!c || !c->typeInfo()) continue;
    if (const MethodInfo* m = c->typeInfo()->method(b.method)) {
      m->call(*c);
    } else {
      log::warn("event binding: {} has no method {}", c->typeName(), b.method);
    }
  }
}

// The first match wins. TypeBuilder::inherits puts base entries in front, so a name registered in
// both resolves to the base's entry.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (const auto& m : methods) {
    if (m.name == n) return &m;
  }
  return nullptr;
}

TypeRegistry& TypeRegistry::global() {
  // Built on first use, so it is ready even for callers that run during static initialisation.
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact class: an unregistered subclass of a registered type gives nullptr.
const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> TypeRegistry::create(std::string_view name) const {
  const TypeInfo* t = find(name);
  // The factory is empty for abstract types and for those without a default constructor.
  if (!t || !t->create) return nullptr;
  auto c = t->create();
  c->setType(t);
  return c;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

}  // namespace dw
