#pragma once
// Scene: owns every object and component, runs the lifecycle passes and deferred destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/game_object.h"

namespace dw {

class Runtime;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The runtime that owns this scene (nullptr for a bare scene in tests).
  Runtime* runtime() const { return runtime_; }
  void setRuntime(Runtime* runtime) { runtime_ = runtime; }

  /// Creates an active object under `parent` (or at the root); its components awake as they are added.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  /// Creates an object outside the scene tree; nothing runs until adopt() attaches it.
  std::shared_ptr<GameObject> createDetached(std::string name);
  /// Attaches a detached tree under `parent` (or the root), keeping its local placement, and runs
  /// creation and enable for every active object in it.
  GameObject* adopt(std::shared_ptr<GameObject> root, GameObject* parent = nullptr);

  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

  /// First object active in the hierarchy with this name (or path "A/B" matched against the end of
  /// its path); objects marked for destruction are never found.
  GameObject* find(std::string_view nameOrPath) const;
  /// Like find, also among inactive objects.
  GameObject* findIncludingInactive(std::string_view nameOrPath) const;
  /// First active object with this tag.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  /// First component of type T on an active object (enabled or not), in scene order.
  template <typename T> T* findObjectOfType(bool includeInactive = false) const;
  template <typename T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
  /// Calls `fn` on every object in depth-first scene order (alive ones only).
  void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;

  /// Destroys an object (with its children) or a component at the end of this frame, or after
  /// `delay` seconds of game time.
  void destroy(Object* target, float delay = 0.0f);
  /// Destroys at once: destroy handlers run now; memory is released at the end of the frame.
  void destroyImmediate(Object* target);

  // ---- frame passes, called by the runtime in frame order ----
  /// Starts every component that is due to start (enabled, active, not yet started), in creation order.
  void runStart();
  void runFixedUpdate();
  void runUpdate();
  void runLateUpdate();
  /// Game time now (delayed destruction counts from it).
  void setTime(double now) { now_ = now; }
  /// Carries out destruction that is due at game time `now`, then releases memory; returns how many
  /// components went.
  std::size_t flushDestroyed(double now);
  /// Every live component in creation order (for subsystems that iterate a type).
  const std::vector<Component*>& components() const { return components_; }
  /// The components of components() that are a T (or derived from one), in creation order, found
  /// again only after components were added or flushed, so a frame's pass over one type casts
  /// nothing. Components added while iterating go to the end of the list: iterate it by index.
  template <typename T> const std::vector<T*>& componentsOfType() const;
  /// Destroys everything (used at shutdown and by tests).
  void clear();
  /// State a subsystem keeps for this scene (such as the renderer's lists of what to draw): one T
  /// per scene, made on first use, kept until every object of the scene has gone.
  template <typename T> T& attachment();

  // ---- used by GameObject ----
  void registerComponent(Component* c);
  void activate(GameObject& object);
  void deactivate(GameObject& object);
  void componentEnabledChanged(Component& c, bool enabled);
  /// A component in the scene took another registered type (its frame callbacks may differ).
  void componentTypeChanged() { ++componentsVersion_; }
  /// Changes whenever the tree's shape does: objects join, leave, move or reorder, components come or go,
  /// or anything is destroyed; so what was worked out from the shape (such as UI layout order) still holds
  /// while it stays the same.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void structureChanged() { ++structureVersion_; }
  /// Keeps the index of active objects by name: an object joins when it becomes active in the
  /// hierarchy, leaves when it stops being so, and moves when it is renamed.
  void nameJoined(GameObject& object);
  void nameLeft(GameObject& object, std::string_view name);

 private:
  friend class GameObject;
  struct PendingDestroy {
    std::weak_ptr<Object> target;
    double due;
  };
  static void markPending(Object* target);
  void destroyNow(Object* target);
  void destroyObjectTree(GameObject& object);
  void destroyComponent(Component& c);
  void detach(GameObject& object);
  void keepUntilFlush(std::shared_ptr<Object> o);
  GameObject* findIn(std::string_view nameOrPath, bool includeInactive) const;
  GameObject* findActiveByName(std::string_view name) const;
  bool comesBefore(const GameObject& a, const GameObject& b) const;

  // One list per type asked for by componentsOfType, with the components' version it was made at.
  struct TypedList {
    std::uint64_t version = ~std::uint64_t{0};
    std::shared_ptr<void> items;  // std::vector<T*>
  };
  static std::size_t nextTypedSlot();

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Objects active in the hierarchy, by name, so that find by name looks at a few candidates
  // instead of walking the scene.
  std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> activeByName_;
  Runtime* runtime_ = nullptr;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> attachments_;  // first: the type's key; outlives the objects
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // creation order; compacted at flush
  std::uint64_t componentsVersion_ = 0;  // changes whenever components_ does
  // What each frame pass visits, in creation order: the components that override fixedUpdate, update
  // and lateUpdate, and those not started yet, so a pass walks only those. Made again from components_
  // whenever its version changes; between changes a component only ever leaves the waiting list.
  struct PassLists {
    std::uint64_t version = ~std::uint64_t{0};
    std::vector<Component*> fixedUpdate, update, lateUpdate, waitingForStart;
  };
  PassLists& passLists();
  PassLists passLists_;
  std::uint64_t structureVersion_ = 0;
  std::size_t destroyedSinceFlush_ = 0;  // components destroyed and not yet dropped from components_
  mutable std::vector<TypedList> typed_;
  std::vector<PendingDestroy> pending_;
  std::vector<std::shared_ptr<Object>> graveyard_;
  double now_ = 0.0;
  std::uint64_t joined_ = 0;  // components that joined so far (their scene order)
};

template <typename T>
T& Scene::attachment() {
  static const char key = 0;
  for (auto& [k, state] : attachments_) {
    if (k == &key) return *static_cast<T*>(state.get());
  }
  auto made = std::make_shared<T>();
  T& state = *made;
  attachments_.emplace_back(&key, std::move(made));
  return state;
}

template <typename T>
const std::vector<T*>& Scene::componentsOfType() const {
  static const std::size_t slot = nextTypedSlot();
  if (typed_.size() <= slot) typed_.resize(slot + 1);
  TypedList& list = typed_[slot];
  if (!list.items) list.items = std::make_shared<std::vector<T*>>();
  auto& items = *static_cast<std::vector<T*>*>(list.items.get());
  if (list.version != componentsVersion_) {
    items.clear();
    for (Component* c : components_) {
      if (auto* t = dynamic_cast<T*>(c)) items.push_back(t);
    }
    list.version = componentsVersion_;
  }
  return items;
}

template <typename T>
T* Scene::findObjectOfType(bool includeInactive) const {
  for (Component* c : components_) {
    if (!c->isAlive()) continue;
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Scene::findObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_) {
    if (!c->isAlive()) continue;
    if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

}  // namespace dw
