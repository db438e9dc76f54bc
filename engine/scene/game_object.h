#pragma once
// GameObject: a node of the scene with a name, tag, layer, active flag, transform, components and children.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace dw {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  /// True when the tag matches exactly.
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  /// Own active flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active, and so are all ancestors.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Observer of every object in a scene whose own active flag was switched (with the new flag), after
  /// the switch took effect; for listeners such as sound cues.
  inline static Action<GameObject&, bool> activeSwitched;
  /// Switches the own flag; objects entering or leaving the active hierarchy get their callbacks.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  /// Child by name, or by a path "A/B/C" of names below this object; skips objects marked for destruction.
  GameObject* findChild(std::string_view path) const;
  /// Moves under `parent` (nullptr: the scene root). With keepWorld the world placement stays as it was.
  void setParent(GameObject* parent, bool keepWorld = true);
  /// Index among the parent's children.
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  /// Path of names from the root, "A/B/C".
  std::string path() const;
  /// True if `other` is this object or one of its ancestors.
  bool isChildOf(const GameObject* other) const;

  /// Adds a component of type T and returns it (awake and onEnable run now if the object is active).
  template <typename T, typename... Args> T* addComponent(Args&&... args);
  /// Adds an already constructed component (used by the template loader).
  Component* addComponent(std::shared_ptr<Component> component);
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  /// First component of type T (or derived), also on inactive objects and disabled components.
  template <typename T> T* getComponent() const;
  /// All components of type T on this object.
  template <typename T> std::vector<T*> getComponents() const;
  /// First T on this object or below, depth first; inactive objects are skipped unless asked.
  template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  /// First T on this object or its ancestors (active objects only, like a search upwards at run time).
  template <typename T> T* getComponentInParent(bool includeInactive = false) const;

 private:
  friend class Scene;
  friend class Component;
  void refreshActive(bool parentActive);
  template <typename T> void collectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool awoken_ = false;
  bool inScene_ = false;  // attached to the scene tree (instantiation builds the tree detached)
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  // getComponent's answers by type, so a lookup made every frame casts nothing; forgotten whenever
  // a component comes or goes, and an answer destroyed since is looked up again.
  struct FoundComponent {
    const std::type_info* type;
    Component* component;  // nullptr: none of that type
    const void* cast;      // the component as that type
  };
  mutable std::vector<FoundComponent> found_;
};

// ---- templates ----

template <typename T, typename... Args>
T* GameObject::addComponent(Args&&... args) {
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  addComponent(std::static_pointer_cast<Component>(std::move(c)));
  return raw;
}

template <typename T>
T* GameObject::getComponent() const {
  const std::type_info* type = &typeid(T);
  FoundComponent* entry = nullptr;
  for (FoundComponent& f : found_) {
    if (f.type != type) continue;
    if (!f.component || !f.component->isDestroyed()) return static_cast<T*>(const_cast<void*>(f.cast));
    entry = &f;
    break;
  }
  T* answer = nullptr;
  Component* component = nullptr;
  for (const auto& c : components_) {
    if (c->isDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) {
      answer = t;
      component = c.get();
      break;
    }
  }
  if (!entry) {
    if (found_.size() >= 16) found_.clear();
    entry = &found_.emplace_back();
    entry->type = type;
  }
  entry->component = component;
  entry->cast = answer;
  return answer;
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->isDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <typename T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy_ && inScene_) return;
  if (!includeInactive && !activeSelf_) return;
  for (const auto& c : components_) {
    if (c->isDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (first) return;
    }
  }
  for (const auto& ch : children_) {
    if (ch->isDestroyed()) continue;
    ch->collectInChildren(out, includeInactive, first);
    if (first && !out.empty()) return;
  }
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, false);
  return out;
}

template <typename T>
T* GameObject::getComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <typename T> T* Component::getComponent() const { return owner_->getComponent<T>(); }
template <typename T> T* Component::getComponentInChildren(bool includeInactive) const {
  return owner_->getComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::getComponentInParent() const { return owner_->getComponentInParent<T>(); }

}  // namespace dw
