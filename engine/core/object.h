#pragma once
// Base of everything the scene owns (objects and components): identity and the destroyed flags.
#include <cstdint>
#include <memory>

namespace dw {

/// Shared base of GameObject and Component. Owned by the scene through shared pointers; everyone else
/// holds a Ref, which reads as none once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// True once the object has been destroyed (its destroy handlers have run).
  bool isDestroyed() const { return destroyed_; }
  /// True when destruction has been requested and not yet carried out (end of frame or a delay).
  bool isPendingDestroy() const { return pendingDestroy_; }
  /// Neither destroyed nor marked for destruction.
  bool isAlive() const { return !destroyed_ && !pendingDestroy_; }
  /// Unique number, never reused within a run.
  std::uint64_t instanceId() const { return instanceId_; }

 protected:
  friend class Scene;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  std::uint64_t instanceId_ = nextInstanceId();

 private:
  static std::uint64_t nextInstanceId() {
    static std::uint64_t next = 1;
    return next++;
  }
};

}  // namespace dw
