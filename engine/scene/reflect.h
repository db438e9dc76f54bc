#pragma once
// The type registry: component types by name, with a factory, typed fields and named methods, so that
// templates can create components, set designer values, bind events and schedule steps by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"

namespace dw {

class GameObject;
class Template;

/// A designer reference to a template asset (a path such as "actors/Dog"), loaded when resolved.
struct TemplateRef {
  std::string path;
  std::shared_ptr<const Template> asset;
  explicit operator bool() const { return asset != nullptr; }
};

/// One target of an event binding: a component and the name of one of its reflected methods.
struct MethodBinding {
  Ref<Component> target;
  std::string method;
};

/// An event that templates bind (a click, a drag, an animation event): calls each binding in order.
struct EventBindings {
  std::vector<MethodBinding> bindings;
  /// Calls every bound method whose component still exists.
  void invoke() const;
};

/// The kinds of values a reflected field can hold.
enum class FieldKind {
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Enum,
  ObjectRef, ComponentRef, ObjectRefList, ComponentRefList,
  IntList, FloatList, Vec3List, StringList, TemplateRef, Events,
};

/// Name of a field kind, for messages.
const char* fieldKindName(FieldKind kind);

/// One reflected field of a component type.
struct FieldInfo {
  std::string name;
  FieldKind kind;
  /// Address of the field inside a component of the owning type.
  std::function<void*(Component&)> address;
  /// Names of the values of an Enum field, in value order (value i = names[i]).
  std::vector<std::string> enumNames;
  /// For String fields: the catalogue whose names the value must be one of ("sounds"; see
  /// TemplateLibrary::registerCatalogue); "" for any text. An empty value is always allowed.
  std::string catalogue;
  /// For ComponentRef(List): the referenced type and how to pick it from an object.
  std::string refTypeName;
  /// For ComponentRef(List): the C++ type referred to (templates look up its registered name).
  const std::type_info* refType = nullptr;
  std::function<Component*(GameObject&)> findComponent;
  /// For ComponentRef: store a component into the Ref (returns false if the type does not fit).
  std::function<bool(void*, Component*)> setComponent;
  /// For ComponentRefList: append a component.
  std::function<bool(void*, Component*)> pushComponent;
  std::function<void(void*)> clearList;
  /// For ComponentRef(List): read back (for scene dumps).
  std::function<std::vector<Component*>(void*)> readComponents;
  /// For Enum fields: read and write the value as int.
  std::function<int(void*)> getEnum;
  std::function<void(void*, int)> setEnum;
};

/// One reflected method: a member taking no arguments.
struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

/// Everything the registry knows about one component type.
struct TypeInfo {
  std::string name;
  std::function<std::shared_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  unsigned callbacks = kCallsAll;
  /// Runs on a new component once a template or a copy has set its fields (state derived from them).
  std::function<void(Component&)> loaded;
  /// Field by name (also inherited ones), or nullptr.
  const FieldInfo* field(std::string_view name) const;
  /// Method by name, or nullptr.
  const MethodInfo* method(std::string_view name) const;
};

template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <typename T> struct IsRefVector : std::false_type {};
template <typename T> struct IsRefVector<std::vector<Ref<T>>> : std::true_type { using Target = T; };

/// Fluent registration of one type: registry.add<Foo>("Foo").field("speed", &Foo::speed).method("Jump", &Foo::Jump);
template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Registers a field; its kind follows from the member's C++ type.
  template <typename M>
  TypeBuilder& field(const std::string& name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    if constexpr (std::is_same_v<M, bool>) f.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>) f.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>) f.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) f.kind = FieldKind::String;
    else if constexpr (std::is_same_v<M, Vec2>) f.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>) f.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Vec4>) f.kind = FieldKind::Vec4;
    else if constexpr (std::is_same_v<M, Color>) f.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<M, std::vector<int>>) f.kind = FieldKind::IntList;
    else if constexpr (std::is_same_v<M, std::vector<float>>) f.kind = FieldKind::FloatList;
    else if constexpr (std::is_same_v<M, std::vector<Vec3>>) f.kind = FieldKind::Vec3List;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>) f.kind = FieldKind::StringList;
    else if constexpr (std::is_same_v<M, TemplateRef>) f.kind = FieldKind::TemplateRef;
    else if constexpr (std::is_base_of_v<EventBindings, M>) {
      // An event type that extends EventBindings (one that also has code listeners) binds like one.
      f.kind = FieldKind::Events;
      f.address = [member](Component& c) -> void* {
        return static_cast<EventBindings*>(&(static_cast<T&>(c).*member));
      };
    }
    else if constexpr (std::is_same_v<M, Ref<GameObject>>) f.kind = FieldKind::ObjectRef;
    else if constexpr (std::is_same_v<M, std::vector<Ref<GameObject>>>) f.kind = FieldKind::ObjectRefList;
    else if constexpr (IsRef<M>::value) {
      using Target = typename IsRef<M>::Target;
      f.kind = FieldKind::ComponentRef;
      fillComponentRef<Target>(f);
      f.setComponent = [](void* addr, Component* c) {
        auto* t = dynamic_cast<Target*>(c);
        if (c && !t) return false;
        static_cast<Ref<Target>*>(addr)->reset(t);
        return true;
      };
      f.readComponents = [](void* addr) {
        std::vector<Component*> out;
        if (Target* t = static_cast<Ref<Target>*>(addr)->get()) out.push_back(t);
        return out;
      };
    } else if constexpr (IsRefVector<M>::value) {
      using Target = typename IsRefVector<M>::Target;
      f.kind = FieldKind::ComponentRefList;
      fillComponentRef<Target>(f);
      f.pushComponent = [](void* addr, Component* c) {
        auto* t = dynamic_cast<Target*>(c);
        if (c && !t) return false;
        static_cast<std::vector<Ref<Target>>*>(addr)->push_back(Ref<Target>(t));
        return true;
      };
      f.clearList = [](void* addr) { static_cast<std::vector<Ref<Target>>*>(addr)->clear(); };
      f.readComponents = [](void* addr) {
        std::vector<Component*> out;
        for (auto& r : *static_cast<std::vector<Ref<Target>>*>(addr)) out.push_back(r.get());
        return out;
      };
    } else {
      static_assert(sizeof(M) == 0, "unsupported field type; use enumField for enums");
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// Registers an enum field with the names of its values (value i is names[i]).
  template <typename E>
  TypeBuilder& enumField(const std::string& name, E T::*member, std::vector<std::string> names) {
    static_assert(std::is_enum_v<E>);
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Enum;
    f.enumNames = std::move(names);
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    f.getEnum = [](void* addr) { return static_cast<int>(*static_cast<E*>(addr)); };
    f.setEnum = [](void* addr, int v) { *static_cast<E*>(addr) = static_cast<E>(v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  /// Makes the String field registered last name an entry of `catalogue` ("sounds"), checked when templates load.
  TypeBuilder& namesFrom(std::string catalogue) {
    info_.fields.back().catalogue = std::move(catalogue);
    return *this;
  }

  /// Registers a method without arguments (for event bindings, animation events and scheduled steps).
  TypeBuilder& method(const std::string& name, void (T::*m)()) {
    info_.methods.push_back({name, [m](Component& c) { (static_cast<T&>(c).*m)(); }});
    return *this;
  }

  /// A method to run once a template or a copy has set the component's fields (see TypeInfo::loaded).
  TypeBuilder& onLoaded(void (T::*m)()) {
    info_.loaded = [m](Component& c) { (static_cast<T&>(c).*m)(); };
    return *this;
  }

  /// Copies the fields and methods of an already registered base type.
  TypeBuilder& inherits(const TypeInfo& base) {
    info_.fields.insert(info_.fields.begin(), base.fields.begin(), base.fields.end());
    info_.methods.insert(info_.methods.begin(), base.methods.begin(), base.methods.end());
    return *this;
  }

 private:
  template <typename Target>
  static void fillComponentRef(FieldInfo& f) {
    f.refType = &typeid(Target);
    f.findComponent = [](GameObject& o) -> Component* { return findOn<Target>(o); };
  }
  template <typename Target>
  static Component* findOn(GameObject& o);
  TypeInfo& info_;
};

/// Registry of every component type the engine and the game know.
class TypeRegistry {
 public:
  /// The registry of this program.
  static TypeRegistry& global();

  /// Registers type T under `name` and returns a builder for its fields and methods.
  template <typename T>
  TypeBuilder<T> add(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    }
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= kCallsLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onAnimatorMove), void (Component::*)()>) mask |= kCallsAnimatorMove;
    info->callbacks = mask;
    TypeInfo& ref = *info;
    byType_[std::type_index(typeid(T))] = &ref;
    byName_[name] = std::move(info);
    return TypeBuilder<T>(ref);
  }
  /// Type by name, or nullptr.
  const TypeInfo* find(std::string_view name) const;
  /// Creates a component of the named type, or nullptr for an unknown or abstract type.
  std::shared_ptr<Component> create(std::string_view name) const;
  /// Type of a C++ class, or nullptr when it was never registered.
  const TypeInfo* find(std::type_index type) const;
  /// Every registered type, sorted by name.
  std::vector<const TypeInfo*> all() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace dw

#include "engine/scene/game_object.h"

namespace dw {
template <typename T>
template <typename Target>
Component* TypeBuilder<T>::findOn(GameObject& o) {
  return o.getComponent<Target>();
}
}  // namespace dw
