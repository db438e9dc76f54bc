#pragma once
// Physics2DWorld: the 2D simulation over Box2D, stepped by the fixed step, with trigger overlap events.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/runtime.h"

namespace dw {

class Collider2D;
struct Collider2DState;

/// The 2D physics world of a runtime (Phase::Physics). Before each fixed step colliders take their
/// objects' poses; after it dynamic bodies are written back and trigger enter / exit are delivered
/// to onTriggerEnter2D / onTriggerExit2D of every component of both objects.
class Physics2DWorld : public Subsystem {
 public:
  Physics2DWorld();
  ~Physics2DWorld() override;
  Physics2DWorld(const Physics2DWorld&) = delete;
  Physics2DWorld& operator=(const Physics2DWorld&) = delete;

  /// Fixed step: sync poses in, step by the fixed step, write dynamic bodies back, gather overlaps.
  void run(Runtime& runtime) override;
  /// Delivers the trigger events of the last step.
  void dispatch(Runtime& runtime) override;

  /// Gravity (default (0, -9.81)).
  void setGravity(Vec2 g);
  /// Number of colliders in the world.
  std::size_t colliderCount() const;

  // ---- used by the colliders ----
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);

  /// Box2D state (defined in the source).
  struct Impl;

 private:
  void syncIn();
  void writeBack();
  void gather();
  void deliver();
  std::unique_ptr<Impl> impl_;
  bool scanned_ = false;
};

}  // namespace dw
