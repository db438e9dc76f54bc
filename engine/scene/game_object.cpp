/*
 * Keeps the object tree and the cached active state of its objects in step with the scene. A
 * switched flag or a new parent leads to refreshActive, which updates activeInHierarchy_, notifies
 * the scene and walks down the children. Parents, or the scene for roots, own objects through
 * shared pointers, while parent_ is a plain back pointer. Edits of the tree or of a component list
 * are announced through structureChanged.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/reflect.h"
#include "engine/scene/scene.h"

namespace dw {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  // The scene tracks names of active objects only, so the old name is withdrawn before it is
  // overwritten and the new one reported afterwards.
  if (activeInHierarchy_) scene_->nameLeft(*this, name_);
  name_ = std::move(name);
  if (activeInHierarchy_) scene_->nameJoined(*this);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // In a detached tree only the flag is stored: no callbacks run and observers hear nothing.
  if (!inScene_) return;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  refreshActive(parentActive);
  if (!activeSwitched.empty()) activeSwitched.invoke(*this, active);
}

void GameObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !isDestroyed();
  // Children depend on this object only through activeInHierarchy_, so an unchanged result ends
  // the walk. Switching on a child of an inactive parent gives false as before, and nothing below
  // it is visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    scene_->nameJoined(*this);
  } else {
    scene_->nameLeft(*this, name_);
  }
  if (now) {
    scene_->activate(*this);
  } else {
    scene_->deactivate(*this);
  }
  // Copy: callbacks may add or re-parent children.
  auto kids = children_;
  // A child that a callback moved elsewhere is skipped, as setParent has already refreshed it. The
  // member is passed rather than `now`, because a callback may have switched this object again.
  for (auto& ch : kids) {
    if (ch->parent_ == this) ch->refreshActive(activeInHierarchy_);
  }
}

// Each round takes one name off the path: "A/B" looks for A here, then for B below A. The first
// match on a level is final, so a second child named A is not tried. An empty path returns this
// object.
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& ch : at->children_) {
      if (ch->isAlive() && ch->name_ == part) {
        next = ch.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->isChildOf(this)) return;  // would make a cycle
  // World values depend on the chain of parents, so they are read before parent_ changes.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();

  // Keeps the object alive between leaving the old list and joining the new one.
  std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(shared_from_this());
  scene_->structureChanged();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  from.erase(std::remove(from.begin(), from.end(), self), from.end());
  parent_ = newParent;
  auto& to = parent_ ? parent_->children_ : scene_->roots_;
  to.push_back(self);
  if (transform_.watchedHereOrBelow_) {
    // The climb stops at the first marked ancestor, relying on those above it being marked too.
    for (GameObject* a = parent_; a && !a->transform_.watchedHereOrBelow_; a = a->parent_)
      a->transform_.watchedHereOrBelow_ = true;
    transform_.placementMoved();
  }

  if (keepWorld) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    const Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
    // A world scale of 6 under a parent scale of 2 gives a local 3. An axis where the parent is 0
    // cannot be divided and takes the world value.
    transform_.setLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                  parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                  parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
  }
  if (inScene_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

std::size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  return 0;
}

void GameObject::setSiblingIndex(std::size_t index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const std::size_t at = siblingIndex();
  if (at >= list.size()) return;
  scene_->structureChanged();
  auto self = list[at];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  // Clamped after the removal, when the list is one shorter: with four siblings, index 9 becomes
  // 3, the end.
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), self);
}

std::string GameObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

bool GameObject::isChildOf(const GameObject* other) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (o == other) return true;
  }
  return false;
}

Component* GameObject::addComponent(std::shared_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  // typeid of the dereferenced pointer yields the most derived class. A type already set by
  // TypeRegistry::create is kept.
  if (!raw->type_) raw->setType(TypeRegistry::global().find(std::type_index(typeid(*raw))));
  components_.push_back(std::move(component));
  found_.clear();
  scene_->structureChanged();
  if (inScene_) {
    scene_->registerComponent(raw);
    if (activeInHierarchy_) {
      if (!raw->awoken_) {
        raw->awoken_ = true;
        raw->awake();
      }
      // awake may have disabled or destroyed the component, or switched the object off, so
      // everything is tested again. The flag is set before the call so that a nested activation
      // does not repeat onEnable.
      if (raw->enabled_ && !raw->enableNotified_ && activeInHierarchy_ && !raw->isDestroyed()) {
        raw->enableNotified_ = true;
        raw->onEnable();
      }
    }
  }
  return raw;
}

}  // namespace dw
