#pragma once
// PhysicsWorld: the 3D simulation over Bullet. Each fixed step it syncs transforms into the world,
// steps by the fixed step, writes dynamic bodies back, then delivers contact and trigger callbacks.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"

namespace dw {

class Collider;
class CharacterController;
class Rigidbody;
struct ColliderState;
struct BodyState;

/// Whether a query reports triggers.
enum class TriggerQuery { Ignore, Collide };

/// The 3D physics world of a runtime (Phase::Physics).
class PhysicsWorld : public Subsystem {
 public:
  /// Distance used for "unlimited" queries.
  static constexpr float kInfinity = 1e30f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the current runtime, or nullptr.
  static PhysicsWorld* current();

  /// Fixed step: sync transforms in, step, write dynamic bodies back, gather touching pairs.
  void run(Runtime& runtime) override;
  /// Delivers the enter / stay / exit callbacks of the last step.
  void dispatch(Runtime& runtime) override;
  /// Steps by `seconds` outside the frame (tests, tools): run + dispatch.
  void step(Scene& scene, float seconds);

  /// World gravity (default (0, -9.81, 0)).
  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);
  /// Whether objects on layers a and b collide (all pairs do by default).
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  // ---- queries (against the world as of the last step, plus colliders added since) ----
  /// Closest hit along a ray from `origin` along `direction` (normalised here).
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
               std::uint32_t layerMask = Layers::kDefaultRaycast, TriggerQuery triggers = TriggerQuery::Ignore);
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               std::uint32_t layerMask = Layers::kDefaultRaycast, TriggerQuery triggers = TriggerQuery::Ignore) {
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  /// Ray through a screen pixel from the main camera (false without a main camera or a hit).
  bool raycastFromScreen(Vec2 pixel, RaycastHit& hit, float maxDistance = kInfinity,
                         std::uint32_t layerMask = Layers::kDefaultRaycast);
  /// Every collider a box (centre, half extents, orientation) meets when swept along `direction` for
  /// `maxDistance`, ordered by distance; colliders it starts inside come first at distance 0.
  std::vector<RaycastHit> boxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation = math::identity(),
                                     float maxDistance = kInfinity, std::uint32_t layerMask = Layers::kDefaultRaycast,
                                     TriggerQuery triggers = TriggerQuery::Ignore);
  /// Same, filling `out` (reuses its storage).
  void boxCastAll(std::vector<RaycastHit>& out, Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation,
                  float maxDistance, std::uint32_t layerMask, TriggerQuery triggers);
  /// Colliders overlapping a box or a sphere, in creation order.
  std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation = math::identity(),
                                    std::uint32_t layerMask = Layers::kAll, TriggerQuery triggers = TriggerQuery::Ignore);
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = Layers::kAll,
                                       TriggerQuery triggers = TriggerQuery::Ignore);

  /// Number of colliders and bodies in the world (for tests and tools).
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;
  /// Hash of every dynamic body's pose and velocity (determinism checks).
  std::uint64_t stateHash() const;

  // ---- used by the components ----
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  /// Moves a character controller (see CharacterController::move).
  unsigned moveController(CharacterController& cc, Vec3 displacement);
  Vec3 bodyVelocity(const Rigidbody& rb) const;
  void setBodyVelocity(Rigidbody& rb, Vec3 v);
  Vec3 bodyAngularVelocity(const Rigidbody& rb) const;
  void setBodyAngularVelocity(Rigidbody& rb, Vec3 w);
  void addBodyForce(Rigidbody& rb, Vec3 f);

  /// Bullet state (defined in the source; public so that its helpers can name it).
  struct Impl;

 private:
  void flushStructure();
  void syncIn();
  void writeBack();
  void gatherPairs();
  void deliver();
  void adoptExisting(Scene& scene);

  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  std::array<std::uint32_t, Layers::kCount> layerMatrix_;
  bool scanned_ = false;
};

}  // namespace dw
