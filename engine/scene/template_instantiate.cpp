/*
 * Builds an object tree outside the scene and hands it over finished through adopt, either from a
 * template's flat object list or from a live tree. Both ways work in passes: create objects and
 * components, write the field values, run the loaded hooks, then rename the root and adopt it. The
 * passes must stay apart because a reference may point at any object of the tree, so its target
 * has to exist before values are written. Template references are resolved by index through Built,
 * those of a live copy by the original's address through CopyMap.
 */
#include "engine/scene/template_instantiate.h"

#include <unordered_map>

#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"

namespace dw {

namespace {

constexpr const char* kCloneSuffix = "(Clone)";

// The objects and components built for one template, by template index.
struct Built {
  std::vector<std::shared_ptr<GameObject>> objects;
  // Not owned here: build moves the shared pointers into the objects and keeps what addComponent
  // returns.
  std::vector<Component*> components;  // flattened; object i's start at offsets[i]
  // Objects with 2, 0 and 3 components get the offsets 0, 2 and 2, so component 1 of object 2 is
  // components[3].
  std::vector<int> offsets;

  // A negative index means no target. Other indexes are not range-checked, so the target must come
  // from the template that was built.
  GameObject* object(const TemplateTarget& t) const { return t.object >= 0 ? objects[t.object].get() : nullptr; }
  Component* component(const TemplateTarget& t) const {
    // A target that names just an object has component -1 and gives null here.
    return t.object >= 0 && t.component >= 0 ? components[offsets[t.object] + t.component] : nullptr;
  }
};

// Writes one parsed value into its member. The field's kind decides both which slot of v is read
// and what the address is cast to, so it has to match the member's real type.
void apply(const TemplateValue& v, Component& c, const Built& built) {
  const FieldInfo& f = *v.field;
  void* address = f.address(c);
  switch (f.kind) {
    case FieldKind::Bool: *static_cast<bool*>(address) = v.boolean; break;
    case FieldKind::Int: *static_cast<int*>(address) = v.integer; break;
    case FieldKind::Float: *static_cast<float*>(address) = v.number; break;
    case FieldKind::String: *static_cast<std::string*>(address) = v.text; break;
    case FieldKind::Vec2: *static_cast<Vec2*>(address) = Vec2(v.vector); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(address) = Vec3(v.vector); break;
    case FieldKind::Vec4: *static_cast<Vec4*>(address) = v.vector; break;
    case FieldKind::Color: *static_cast<Color*>(address) = v.color; break;
    // The enum's own type is not known here, so the field's setter converts from int.
    case FieldKind::Enum: f.setEnum(address, v.integer); break;
    case FieldKind::IntList: *static_cast<std::vector<int>*>(address) = v.integers; break;
    case FieldKind::FloatList: *static_cast<std::vector<float>*>(address) = v.numbers; break;
    case FieldKind::Vec3List: *static_cast<std::vector<Vec3>*>(address) = v.vectors; break;
    case FieldKind::StringList: *static_cast<std::vector<std::string>*>(address) = v.texts; break;
    case FieldKind::ObjectRef:
      // An empty target list stands for a null reference and clears whatever the constructor had
      // set.
      static_cast<Ref<GameObject>*>(address)->reset(v.targets.empty() ? nullptr : built.object(v.targets[0]));
      break;
    case FieldKind::ObjectRefList: {
      auto& list = *static_cast<std::vector<Ref<GameObject>>*>(address);
      // The list is replaced, not extended, so entries set by the component's constructor do not
      // remain.
      list.clear();
      for (const TemplateTarget& t : v.targets) list.emplace_back(built.object(t));
      break;
    }
    case FieldKind::ComponentRef:
      f.setComponent(address, v.targets.empty() ? nullptr : built.component(v.targets[0]));
      break;
    case FieldKind::ComponentRefList:
      // The element type is known to the field alone, so clearing and appending go through its
      // functions.
      f.clearList(address);
      for (const TemplateTarget& t : v.targets) f.pushComponent(address, built.component(t));
      break;
    case FieldKind::TemplateRef: {
      auto& ref = *static_cast<TemplateRef*>(address);
      ref.path = v.templatePath;
      // The strong link is preferred. Without one the weak link is tried, and if that template is
      // gone too, the asset is null and the path alone remains.
      ref.asset = v.asset ? v.asset : v.weakAsset.lock();
      break;
    }
    case FieldKind::Events: {
      auto& events = *static_cast<EventBindings*>(address);
      events.bindings.clear();
      for (std::size_t i = 0; i < v.targets.size(); ++i) {
        // Target i belongs to method i, so methods must be at least as long as targets.
        events.bindings.push_back({Ref<Component>(built.component(v.targets[i])), v.methods[i]});
      }
      break;
    }
  }
}

// Returns a detached root that the caller still has to adopt. The template must hold at least its
// root, as front() is called on both lists.
std::shared_ptr<GameObject> build(const Template& tpl, Scene& scene) {
  const std::vector<TemplateObject>& nodes = tpl.objects();
  Built built;
  built.objects.reserve(nodes.size());
  built.offsets.reserve(nodes.size());
  for (const TemplateObject& node : nodes) {
    std::shared_ptr<GameObject> o = scene.createDetached(node.name);
    o->setTag(node.tag);
    o->setLayer(node.layer);
    o->setActive(node.active);  // detached: only the flag changes
    Transform& t = o->transform();
    t.setLocalPosition(node.position);
    t.setLocalEulerAngles(node.eulerAngles);
    t.setLocalScale(node.scale);
    // Parents are listed before their children, so the parent is already in built.objects: node 3
    // with parent 1 finds objects[1].
    if (node.parent >= 0) o->setParent(built.objects[node.parent].get(), false);
    // Taken before this object's components are pushed, so it is the index of the first one.
    built.offsets.push_back(static_cast<int>(built.components.size()));
    for (const TemplateComponent& cs : node.components) {
      std::shared_ptr<Component> c = cs.type->create();
      c->setType(cs.type);
      c->setEnabled(cs.enabled);
      // One entry is pushed per template component, in order. Leaving one out would shift the
      // indexes that targets and the value pass rely on.
      built.components.push_back(o->addComponent(std::move(c)));
    }
    built.objects.push_back(std::move(o));
  }
  // Values after every object exists, so references may point anywhere in the tree.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& comps = nodes[i].components;
    for (std::size_t k = 0; k < comps.size(); ++k) {
      Component& c = *built.components[built.offsets[i] + k];
      for (const TemplateValue& v : comps[k].values) apply(v, c, built);
    }
  }
  // The hooks run after the values of the whole tree are set, so a hook can follow a reference and
  // find the other component's fields filled in.
  for (Component* c : built.components) {
    if (c->typeInfo() && c->typeInfo()->loaded) c->typeInfo()->loaded(*c);
  }
  // The suffix comes after the hooks, which therefore still see the root's plain name.
  built.objects.front()->setName(nodes.front().name + kCloneSuffix);
  return built.objects.front();
}

// ---- copies of live trees ----

using CopyMap = std::unordered_map<const Object*, Object*>;

// Translates a reference held by an original into the one its copy should hold. An object or
// component that copyTree skipped has no entry, so references to it keep pointing at the original.
template <typename T>
T* mapped(const CopyMap& copies, T* original) {
  if (!original) return nullptr;
  auto it = copies.find(original);
  // The cast holds because copyTree files a GameObject under a GameObject and a component under
  // one created from the same type.
  return it == copies.end() ? original : static_cast<T*>(it->second);
}

void copyField(const FieldInfo& f, Component& from, Component& to, const CopyMap& copies) {
  void* src = f.address(from);
  void* dst = f.address(to);
  switch (f.kind) {
    case FieldKind::Bool: *static_cast<bool*>(dst) = *static_cast<bool*>(src); break;
    case FieldKind::Int: *static_cast<int*>(dst) = *static_cast<int*>(src); break;
    case FieldKind::Float: *static_cast<float*>(dst) = *static_cast<float*>(src); break;
    case FieldKind::String: *static_cast<std::string*>(dst) = *static_cast<std::string*>(src); break;
    case FieldKind::Vec2: *static_cast<Vec2*>(dst) = *static_cast<Vec2*>(src); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(dst) = *static_cast<Vec3*>(src); break;
    case FieldKind::Vec4: *static_cast<Vec4*>(dst) = *static_cast<Vec4*>(src); break;
    case FieldKind::Color: *static_cast<Color*>(dst) = *static_cast<Color*>(src); break;
    case FieldKind::Enum: f.setEnum(dst, f.getEnum(src)); break;
    case FieldKind::IntList: *static_cast<std::vector<int>*>(dst) = *static_cast<std::vector<int>*>(src); break;
    case FieldKind::FloatList: *static_cast<std::vector<float>*>(dst) = *static_cast<std::vector<float>*>(src); break;
    case FieldKind::Vec3List: *static_cast<std::vector<Vec3>*>(dst) = *static_cast<std::vector<Vec3>*>(src); break;
    case FieldKind::StringList:
      *static_cast<std::vector<std::string>*>(dst) = *static_cast<std::vector<std::string>*>(src);
      break;
    // Path and asset link are copied together, so the copy uses the same loaded template and
    // nothing is loaded again.
    case FieldKind::TemplateRef: *static_cast<TemplateRef*>(dst) = *static_cast<TemplateRef*>(src); break;
    case FieldKind::ObjectRef:
      static_cast<Ref<GameObject>*>(dst)->reset(mapped(copies, static_cast<Ref<GameObject>*>(src)->get()));
      break;
    case FieldKind::ObjectRefList: {
      auto& out = *static_cast<std::vector<Ref<GameObject>>*>(dst);
      out.clear();
      for (const auto& r : *static_cast<std::vector<Ref<GameObject>>*>(src)) out.emplace_back(mapped(copies, r.get()));
      break;
    }
    case FieldKind::ComponentRef: {
      std::vector<Component*> targets = f.readComponents(src);
      f.setComponent(dst, targets.empty() ? nullptr : mapped(copies, targets.front()));
      break;
    }
    case FieldKind::ComponentRefList: {
      std::vector<Component*> targets = f.readComponents(src);
      f.clearList(dst);
      for (Component* c : targets) f.pushComponent(dst, mapped(copies, c));
      break;
    }
    case FieldKind::Events: {
      auto& out = *static_cast<EventBindings*>(dst);
      out.bindings.clear();
      for (const MethodBinding& b : static_cast<EventBindings*>(src)->bindings) {
        // The copied binding calls the same method name, but on the target's copy if the target
        // lies within the tree.
        out.bindings.push_back({Ref<Component>(mapped(copies, b.target.get())), b.method});
      }
      break;
    }
  }
}

// An original component and its new copy, noted while the tree is copied so that fields can follow
// once the map is complete.
struct PendingCopy {
  Component* from;
  Component* to;
};

// Copies an object, then its children recursively, adding to copies and fields on the way. Fields
// are left alone here because a reference may point at an object not yet reached.
std::shared_ptr<GameObject> copyTree(const GameObject& original, Scene& scene, GameObject* parent, CopyMap& copies,
                                     std::vector<PendingCopy>& fields) {
  std::shared_ptr<GameObject> o = scene.createDetached(original.name());
  o->setTag(original.tag());
  o->setLayer(original.layer());
  o->setActive(original.activeSelf());
  const Transform& from = original.transform();
  o->transform().setLocalPosition(from.localPosition());
  o->transform().setLocalEulerAngles(from.localEulerAngles());
  o->transform().setLocalScale(from.localScale());
  if (parent) o->setParent(parent, false);
  copies[&original] = o.get();
  for (const auto& c : original.components()) {
    const TypeInfo* type = c->typeInfo();
    // Without a create function there is no way to make a second instance.
    if (c->isDestroyed() || !type || !type->create) continue;
    std::shared_ptr<Component> copy = type->create();
    copy->setType(type);
    copy->setEnabled(c->enabled());
    Component* raw = o->addComponent(std::move(copy));
    copies[c.get()] = raw;
    fields.push_back({c.get(), raw});
  }
  for (const auto& child : original.children()) {
    // The result can be dropped because the call has already attached the child to o and entered
    // it in the map.
    if (child->isAlive()) copyTree(*child, scene, o.get(), copies, fields);
  }
  return o;
}

}  // namespace

GameObject* instantiate(const Template& tpl, Scene& scene, GameObject* parent) {
  return scene.adopt(build(tpl, scene), parent);
}

GameObject* instantiate(const Template& tpl, Scene& scene, Vec3 position, Quat rotation) {
  std::shared_ptr<GameObject> root = build(tpl, scene);
  // The root has no parent, so local values equal world values. They are set before adopt, so code
  // that runs on adoption finds the object in place.
  root->transform().setLocalPosition(position);
  root->transform().setLocalRotation(rotation);
  return scene.adopt(std::move(root), nullptr);
}

GameObject* instantiate(const GameObject& original, Scene& scene, GameObject* parent) {
  CopyMap copies;
  std::vector<PendingCopy> fields;
  // The copy is built without a parent even if one was given; adopt attaches it at the end.
  std::shared_ptr<GameObject> root = copyTree(original, scene, nullptr, copies, fields);
  for (const PendingCopy& p : fields) {
    // typeInfo() is not null here, since copyTree lists a component only after checking its type.
    for (const FieldInfo& f : p.from->typeInfo()->fields) copyField(f, *p.from, *p.to, copies);
  }
  for (const PendingCopy& p : fields) {
    if (p.to->typeInfo()->loaded) p.to->typeInfo()->loaded(*p.to);
  }
  // The name is built from the original's, so a name set by a loaded hook is replaced. Copying
  // "Dog(Clone)" gives "Dog(Clone)(Clone)".
  root->setName(original.name() + kCloneSuffix);
  return scene.adopt(std::move(root), parent);
}

}  // namespace dw
