#pragma once
// Component: a behaviour or data block on a scene object, with the engine's lifecycle callbacks.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace dw {

class GameObject;
class Transform;
class Scene;
struct TypeInfo;
struct Collision;
class Collider;
class Collider2D;

/// Bit flags of the per-frame callbacks a component type implements (set by the type registry), so
/// idle components cost nothing in the frame passes.
enum CallbackMask : unsigned {
  kCallsUpdate = 1u << 0,
  kCallsFixedUpdate = 1u << 1,
  kCallsLateUpdate = 1u << 2,
  kCallsAnimatorMove = 1u << 3,
  kCallsAll = 0xffu,
};

/// Base of every component. Lifecycle: awake (creation, when the object first becomes active), onEnable,
/// start (once, before the first update), update / fixedUpdate / lateUpdate, onDisable, onDestroy.
class Component : public Object {
 public:
  ~Component() override = default;

  /// The object this component is on.
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  /// Name of the object this component is on.
  const std::string& name() const;

  /// Enabled flag; switching it calls onEnable / onDisable while the object is active.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// The registered type, or nullptr for an unregistered type.
  const TypeInfo* typeInfo() const { return type_; }
  /// Registered type name, or "" when unregistered.
  std::string_view typeName() const;
  bool hasStarted() const { return started_; }
  /// Attaches the registered type (done by the registry and by addComponent).
  void setType(const TypeInfo* type);
  bool hasAwoken() const { return awoken_; }
  /// Place in the order components joined the scene (the order of Scene::components()); 0 before.
  std::uint64_t sceneOrder() const { return sceneOrder_; }

  /// Shortcuts to the owner's component queries.
  template <typename T> T* getComponent() const;
  template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* getComponentInParent() const;

  /// Schedules the reflected method `method` of this component after `delay` seconds of game time.
  void invoke(std::string_view method, float delay);
  /// Schedules `method` after `delay`, then every `period` seconds.
  void invokeRepeating(std::string_view method, float delay, float period);
  /// Cancels pending runs of `method` (or all of this component's steps when empty).
  void cancelInvoke(std::string_view method = {});
  /// True if a run of `method` (or any step, when empty) is pending.
  bool isInvoking(std::string_view method = {}) const;

  // Lifecycle callbacks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Physics callbacks; they reach a component even while it is disabled.
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onTriggerEnter2D(Collider2D&) {}
  virtual void onTriggerExit2D(Collider2D&) {}
  // Pointer callbacks for a 3D object under the pointer (its collider): press, held-move, release.
  virtual void onPointerDownObject() {}
  virtual void onPointerDragObject() {}
  virtual void onPointerUpObject() {}
  // Animation: a component that applies root motion itself receives this after the animator runs.
  virtual void onAnimatorMove() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint64_t sceneOrder_ = 0;
  unsigned callbacks_ = kCallsAll;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // onEnable ran without a matching onDisable
};

}  // namespace dw
