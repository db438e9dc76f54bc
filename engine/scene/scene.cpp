/*
 * Keeps the tree of game objects and carries their components through awake, enable, start, the
 * update passes and destruction. The tree owns by shared_ptr, while components_, the pass lists
 * and the name index hold raw pointers; destroyed objects and components therefore stay in
 * graveyard_ until flushDestroyed has dropped them from components_. Changes bump version
 * counters, and the derived lists are rebuilt when next asked for. Callbacks may change the scene
 * while it is being walked, so loops that run them use copies or indices, and flags are set before
 * the call they guard.
 */
#include "engine/scene/scene.h"

#include <atomic>

#include <algorithm>

namespace dw {

Scene::Scene() = default;

Scene::~Scene() { clear(); }

GameObject* Scene::createObject(std::string name, GameObject* parent) {
  return adopt(createDetached(std::move(name)), parent);
}

std::shared_ptr<GameObject> Scene::createDetached(std::string name) {
  return std::make_shared<GameObject>(*this, std::move(name));
}

namespace {
// Collects an object's components before those of its children, which fixes the order in which
// adopt() registers them.
void markInScene(GameObject& o, std::vector<Component*>& out) {
  for (const auto& c : o.components()) out.push_back(c.get());
  for (const auto& ch : o.children()) markInScene(*ch, out);
}
}  // namespace

GameObject* Scene::adopt(std::shared_ptr<GameObject> root, GameObject* parent) {
  GameObject* raw = root.get();
  ++structureVersion_;
  raw->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(root));
  // Register every component of the tree in creation (tree) order before anything runs.
  std::vector<Component*> added;
  markInScene(*raw, added);
  std::function<void(GameObject&)> setIn = [&](GameObject& o) {
    o.inScene_ = true;
    for (const auto& ch : o.children_) setIn(*ch);
  };
  setIn(*raw);
  for (Component* c : added) registerComponent(c);
  // A root has no parent that could be inactive, so it is treated as if it sat under an active
  // one.
  raw->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return raw;
}

namespace {

// True when the object's path ("Root/Child/object") equals `query` or ends with "/" + query,
// read backwards through the names without building the path.
bool pathMatches(const GameObject& object, std::string_view query) {
  // For UI/Menu/Play and the query "Menu/Play", the loop reads "Play", steps up through a '/',
  // reads "Menu" and ends with i at 0: a match. "enu/Play" ends with i at 1 after an 'M', so it
  // fails. Looking for '/' inside the name covers names that contain one themselves.
  const GameObject* o = &object;
  std::size_t i = o->name().size();  // characters of o's name not yet read, from its end
  for (std::size_t j = query.size(); j > 0;) {
    char c;
    if (i > 0) {
      c = o->name()[--i];
    } else if (o->parent()) {
      c = '/';
      o = o->parent();
      i = o->name().size();
    } else {
      return false;  // the path is shorter than the query
    }
    if (c != query[--j]) return false;
  }
  // The whole query matched: the path ends there, or a '/' comes before it.
  return i == 0 || o->name()[i - 1] == '/';
}

// Depth first, parent before children. A dead object hides its whole subtree, and so does an
// inactive one unless includeInactive is set.
GameObject* findBelow(GameObject& o, std::string_view nameOrPath, bool isPath, bool includeInactive) {
  if (!o.isAlive()) return nullptr;
  if (!includeInactive && !o.activeInHierarchy()) return nullptr;
  if (isPath ? pathMatches(o, nameOrPath) : o.name() == nameOrPath) return &o;
  for (const auto& ch : o.children()) {
    if (GameObject* found = findBelow(*ch, nameOrPath, isPath, includeInactive)) return found;
  }
  return nullptr;
}

}  // namespace

// Appends without looking for an earlier entry, so lists are in order of activation, not scene
// order; findActiveByName sorts that out.
void Scene::nameJoined(GameObject& o) { activeByName_[o.name()].push_back(&o); }

// The name is passed separately so that a renamed object can still be removed under its old name.
// An object that is not listed changes nothing.
void Scene::nameLeft(GameObject& o, std::string_view name) {
  const auto it = activeByName_.find(name);
  if (it == activeByName_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), &o), list.end());
  // Empty lists go too, or the map would grow with every name ever used.
  if (list.empty()) activeByName_.erase(it);
}

// Whether `a` comes before `b` in depth-first scene order (roots in order, a parent before its children).
bool Scene::comesBefore(const GameObject& a, const GameObject& b) const {
  std::vector<const GameObject*> pa, pb;  // root first
  for (const GameObject* o = &a; o; o = o->parent()) pa.insert(pa.begin(), o);
  for (const GameObject* o = &b; o; o = o->parent()) pb.insert(pb.begin(), o);
  // Skips the shared ancestors. For Root/X/Y and Root/Z the paths part at index 1, so the order of
  // X and Z among Root's children decides.
  std::size_t i = 0;
  while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
  if (i == pa.size()) return true;  // a is b or above it
  if (i == pb.size()) return false;
  // Parting at index 0 means different roots, whose siblings are the scene's root list.
  const auto& siblings = i == 0 ? roots_ : pa[i - 1]->children();
  for (const auto& s : siblings) {
    if (s.get() == pa[i]) return true;
    if (s.get() == pb[i]) return false;
  }
  return false;
}

// What a walk of the scene would find first: an indexed object counts when it and every object above
// it are alive and active (a parent may already be inactive while its children hear of it).
GameObject* Scene::findActiveByName(std::string_view name) const {
  const auto it = activeByName_.find(name);
  if (it == activeByName_.end()) return nullptr;
  GameObject* first = nullptr;
  for (GameObject* o : it->second) {
    bool reachable = true;
    for (const GameObject* at = o; at && reachable; at = at->parent()) reachable = at->isAlive() && at->activeInHierarchy();
    // Of two active objects with the same name, the one earlier in the tree wins, even if it was
    // activated later.
    if (reachable && (!first || comesBefore(*o, *first))) first = o;
  }
  return first;
}

GameObject* Scene::findIn(std::string_view nameOrPath, bool includeInactive) const {
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  // The index knows only plain names of active objects; paths and searches among inactive objects
  // have to walk the tree.
  if (!isPath && !includeInactive) return findActiveByName(nameOrPath);
  for (const auto& r : roots_) {
    if (GameObject* found = findBelow(*r, nameOrPath, isPath, includeInactive)) return found;
  }
  return nullptr;
}

GameObject* Scene::find(std::string_view nameOrPath) const { return findIn(nameOrPath, false); }
GameObject* Scene::findIncludingInactive(std::string_view nameOrPath) const { return findIn(nameOrPath, true); }

void Scene::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.isAlive()) return;
    if (!includeInactive && !o.activeInHierarchy()) return;
    fn(o);
    // Copied after fn(o), so children that fn just added to o are visited too. The copy also keeps
    // the children alive if a later call removes them from the tree.
    auto kids = o.children();
    for (const auto& ch : kids) visit(*ch);
  };
  // Roots added during the walk are not in this copy and are not visited.
  auto roots = roots_;
  for (const auto& r : roots) visit(*r);
}

namespace {

// The objects forEachObject(fn, false) visits, in its order, for queries that change nothing: no copies
// of the lists are needed. `fn` returns true to stop.
template <typename F>
bool visitActive(GameObject& o, F& fn) {
  if (!o.isAlive() || !o.activeInHierarchy()) return false;
  if (fn(o)) return true;
  for (const auto& ch : o.children()) {
    if (visitActive(*ch, fn)) return true;
  }
  return false;
}

}  // namespace

GameObject* Scene::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  auto match = [&](GameObject& o) {
    if (o.compareTag(tag)) found = &o;
    return found != nullptr;
  };
  for (const auto& r : roots_) {
    if (visitActive(*r, match)) break;
  }
  return found;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto collect = [&](GameObject& o) {
    if (o.compareTag(tag)) out.push_back(&o);
    // Never asks to stop, so the walk covers all active objects.
    return false;
  };
  for (const auto& r : roots_) visitActive(*r, collect);
  return out;
}

// Marks an object, its components and its children as leaving, so searches no longer find them.
void Scene::markPending(Object* target) {
  if (auto* o = dynamic_cast<GameObject*>(target)) {
    o->pendingDestroy_ = true;
    for (const auto& c : o->components()) c->pendingDestroy_ = true;
    for (const auto& ch : o->children()) markPending(ch.get());
  } else if (target) {
    target->pendingDestroy_ = true;
  }
}

// Only queues the target: handlers run in flushDestroyed. Without a delay the target is marked at
// once and searches skip it; with one it stays findable until due. A delay of 2 at game time 10
// goes in the first flush at 12 or later. Queuing a target twice is harmless, as the flush skips
// what is already destroyed.
void Scene::destroy(Object* target, float delay) {
  if (!target || target->isDestroyed()) return;
  if (delay <= 0.0f) {
    markPending(target);
    pending_.push_back({target->weak_from_this().lock(), now_});
  } else {
    pending_.push_back({target->weak_from_this().lock(), now_ + static_cast<double>(delay)});
  }
}

// Handlers run before this returns, but the entries in components_ and the memory last until the
// next flush, so a pass that is under way can still test its pointers.
void Scene::destroyImmediate(Object* target) {
  if (!target || target->isDestroyed()) return;
  destroyNow(target);
}

void Scene::keepUntilFlush(std::shared_ptr<Object> o) { graveyard_.push_back(std::move(o)); }

void Scene::destroyNow(Object* target) {
  if (auto* o = dynamic_cast<GameObject*>(target)) {
    destroyObjectTree(*o);
    // One detach is enough: the children stay linked to their destroyed parent and are released
    // with it.
    detach(*o);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    destroyComponent(*c);
  }
}

// Children go before the object's own components. Both lists are copied because handlers may add
// to or remove from them.
void Scene::destroyObjectTree(GameObject& o) {
  if (o.isDestroyed()) return;
  o.pendingDestroy_ = true;
  auto kids = o.children_;
  for (auto& ch : kids) destroyObjectTree(*ch);
  auto comps = o.components_;
  for (auto& c : comps) {
    if (c->isDestroyed()) continue;
    if (c->enableNotified_) {
      // Cleared before the call, so a handler that disables or destroys the component again does
      // not trigger a second onDisable.
      c->enableNotified_ = false;
      c->onDisable();
    }
    // A component that never had awake() gets no onDestroy() either.
    if (c->awoken_) c->onDestroy();
    c->destroyed_ = true;
    ++destroyedSinceFlush_;
    ++structureVersion_;
  }
  // Must come before the active flag is cleared, since that flag tells whether the name index
  // holds the object.
  if (o.activeInHierarchy_) nameLeft(o, o.name_);
  o.activeInHierarchy_ = false;
  o.destroyed_ = true;
  ++structureVersion_;
}

void Scene::detach(GameObject& o) {
  // Taken before the erase, which may drop the last other reference to the object.
  std::shared_ptr<Object> self = o.shared_from_this();
  ++structureVersion_;
  auto& list = o.parent_ ? o.parent_->children_ : roots_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; }), list.end());
  keepUntilFlush(std::move(self));
}

void Scene::destroyComponent(Component& c) {
  if (c.isDestroyed()) return;
  c.pendingDestroy_ = true;
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.onDisable();
  }
  if (c.awoken_) c.onDestroy();
  c.destroyed_ = true;
  ++destroyedSinceFlush_;
  ++structureVersion_;
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    // Copied to graveyard_ before the erase, or the component could be freed while its raw pointer
    // is still in components_.
    keepUntilFlush(*it);
    list.erase(it);
    c.owner_->found_.clear();
  }
}

std::size_t Scene::flushDestroyed(double now) {
  now_ = now;
  // Handlers may request more destruction; keep going until nothing due remains.
  for (int round = 0; round < 64; ++round) {
    // Each round splits pending_ into what is due and what waits. Requests made by handlers are
    // seen in the next round; after 64 rounds the rest waits for the next flush.
    std::vector<std::shared_ptr<Object>> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pending_) {
      auto t = p.target.lock();
      if (!t || t->isDestroyed()) continue;
      if (p.due <= now) {
        due.push_back(std::move(t));
      } else {
        later.push_back(p);
      }
    }
    // Replaced before any handler runs, so new requests are appended to the fresh list and not
    // lost.
    pending_ = std::move(later);
    if (due.empty()) break;
    // Marks all due targets before destroying the first, so its handlers no longer find the
    // others.
    for (auto& t : due) markPending(t.get());
    for (auto& t : due) {
      // Destroying an earlier target may have taken this one along, as when a parent and its child
      // are both due.
      if (!t->isDestroyed()) destroyNow(t.get());
    }
  }
  const std::size_t before = components_.size();
  // The counter spares the scan of components_ in frames where nothing was destroyed. It also
  // covers components destroyed by destroyImmediate earlier in the frame.
  if (destroyedSinceFlush_ > 0) {
    destroyedSinceFlush_ = 0;
    components_.erase(
        std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->isDestroyed(); }),
        components_.end());
    if (components_.size() != before) {
      ++componentsVersion_;
      ++structureVersion_;
    }
  }
  // Only now, after components_ has let go of the raw pointers. The version bump above makes the
  // pass lists drop theirs before they are used again.
  graveyard_.clear();
  return before - components_.size();
}

void Scene::clear() {
  auto roots = roots_;
  for (auto& r : roots) {
    destroyObjectTree(*r);
    detach(*r);
  }
  pending_.clear();
  // Raw pointers go before graveyard_ releases the objects, and the new versions keep later calls
  // from reusing lists built from them.
  components_.clear();
  destroyedSinceFlush_ = 0;
  ++componentsVersion_;
  ++structureVersion_;
  graveyard_.clear();
  roots_.clear();
}

void Scene::registerComponent(Component* c) {
  // Numbers rise from 1 and are not reused. Compaction keeps the relative order, so components_
  // stays sorted by them.
  c->sceneOrder_ = ++joined_;
  components_.push_back(c);
  ++componentsVersion_;
  ++structureVersion_;
}

std::size_t Scene::nextTypedSlot() {
  // Shared by all scenes: a type's slot is the same index in each scene's typed_. Atomic, because
  // two types may ask for their slots from different threads.
  static std::atomic<std::size_t> next{0};
  return next++;
}

// Each component gets awake() and then onEnable() before the next one is looked at. A disabled
// component still awakes but is not told it is enabled.
void Scene::activate(GameObject& o) {
  if (!o.awoken_) o.awoken_ = true;
  auto comps = o.components_;
  for (auto& c : comps) {
    if (c->isDestroyed() || !o.activeInHierarchy_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
    }
    // Tested again because awake() may have disabled or destroyed the component, or deactivated
    // the object.
    if (c->enabled_ && !c->enableNotified_ && o.activeInHierarchy_ && !c->isDestroyed()) {
      c->enableNotified_ = true;
      c->onEnable();
    }
  }
}

void Scene::deactivate(GameObject& o) {
  auto comps = o.components_;
  for (auto& c : comps) {
    if (c->isDestroyed()) continue;
    // Only components that had onEnable() get onDisable(), so the two calls stay paired.
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->onDisable();
    }
  }
}

void Scene::componentEnabledChanged(Component& c, bool enabled) {
  // Nothing to do under an inactive owner: activate() reads enabled_ when the object becomes
  // active.
  if (c.isDestroyed() || !c.owner_->activeInHierarchy_) return;
  if (enabled) {
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    // awake() may have switched the component off again, so enabled_ is read afresh.
    if (c.enabled_ && !c.enableNotified_) {
      c.enableNotified_ = true;
      c.onEnable();
    }
  } else if (c.enableNotified_) {
    c.enableNotified_ = false;
    c.onDisable();
  }
}

Scene::PassLists& Scene::passLists() {
  PassLists& lists = passLists_;
  // Registering a component only bumps the version, so a list being walked stays untouched until
  // the next call here. The initial version of all ones forces the first build.
  if (lists.version == componentsVersion_) return lists;
  lists.version = componentsVersion_;
  lists.fixedUpdate.clear();
  lists.update.clear();
  lists.lateUpdate.clear();
  lists.waitingForStart.clear();
  for (Component* c : components_) {
    if (c->isDestroyed()) continue;
    if (c->callbacks_ & kCallsFixedUpdate) lists.fixedUpdate.push_back(c);
    if (c->callbacks_ & kCallsUpdate) lists.update.push_back(c);
    if (c->callbacks_ & kCallsLateUpdate) lists.lateUpdate.push_back(c);
    if (!c->started_) lists.waitingForStart.push_back(c);
  }
  return lists;
}

// The passes go by index up to the length at the start: components added by a callback wait for the
// next pass, as they would at the end of components_.
void Scene::runStart() {
  std::vector<Component*>& waiting = passLists().waitingForStart;
  const std::size_t n = waiting.size();
  bool anyLeft = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = waiting[i];
    if (c->started_ || c->isDestroyed()) {
      // Set when an entry is ready to leave the list, because it was started or destroyed; without
      // one, the cleanup below is skipped.
      anyLeft = true;
      continue;
    }
    // Disabled or inactive components stay in the list and are tried again in the next pass.
    if (!c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    c->started_ = true;
    c->start();
    anyLeft = true;
  }
  if (anyLeft) {
    // Done after the loop, since erasing inside it would shift the entries still to be visited.
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](const Component* c) { return c->started_ || c->isDestroyed(); }),
                  waiting.end());
  }
}

void Scene::runFixedUpdate() {
  const std::vector<Component*>& list = passLists().fixedUpdate;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Fixed steps come before runStart() in a frame, so a component started in this frame gets its
    // first fixedUpdate() in a later one.
    if (!c->started_ || c->isDestroyed()) continue;
    if (c->enabled_ && c->owner_->activeInHierarchy_) c->fixedUpdate();
  }
}

void Scene::runUpdate() {
  const std::vector<Component*>& list = passLists().update;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Skips components destroyed earlier in this pass. One that is only marked for destruction
    // still gets its callback until the flush.
    if (!c->started_ || c->isDestroyed()) continue;
    if (c->enabled_ && c->owner_->activeInHierarchy_) c->update();
  }
}

void Scene::runLateUpdate() {
  const std::vector<Component*>& list = passLists().lateUpdate;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // A component created during update() has not been started yet, so its first lateUpdate()
    // comes in the next frame at the earliest.
    if (!c->started_ || c->isDestroyed()) continue;
    if (c->enabled_ && c->owner_->activeInHierarchy_) c->lateUpdate();
  }
}

}  // namespace dw
