#pragma once
// Ref<T>: a weak reference to a scene object or component that reads as none once it is destroyed.
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace dw {

/// A reference that never dangles: get() returns nullptr once the target is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// From a live engine object (it must be owned by the scene, i.e. created through it).
  Ref(T* target) { reset(target); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : weak_(other.weak_), raw_(other.raw_) {}

  /// Points at `target` (or none).
  void reset(T* target = nullptr) {
    if (target) {
      weak_ = static_cast<const Object*>(target)->weak_from_this();
      raw_ = target;
    } else {
      weak_.reset();
      raw_ = nullptr;
    }
  }
  /// The target, or nullptr once it is destroyed or was never set.
  T* get() const {
    if (!raw_ || weak_.expired() || static_cast<const Object*>(raw_)->isDestroyed()) return nullptr;
    return raw_;
  }
  /// The target unless it is destroyed or marked for destruction.
  T* alive() const {
    T* p = get();
    return p && static_cast<const Object*>(p)->isAlive() ? p : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when both refer to the same target (or both are none).
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <typename U> friend class Ref;
  std::weak_ptr<const Object> weak_;
  T* raw_ = nullptr;
};

}  // namespace dw
