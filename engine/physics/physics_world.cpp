/*
 * Runs the physics simulation on Bullet and carries its results back to game objects. Colliders
 * and bodies register as state records, which flushStructure turns into standalone Bullet objects
 * or children of a body's compound. A step has a fixed order: syncIn copies transforms and fields
 * into Bullet, Bullet steps, writeBack moves the transforms of dynamic bodies, gatherPairs lists
 * what touches, and deliver compares that list with the previous one and calls the handlers.
 * Raycasts, sweeps, overlaps and controller moves flush pending structure and then work on the
 * same Bullet world.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace dw {

namespace {

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
// Quat takes w first while Bullet's constructor takes it last, so the order differs from the
// opposite conversion.
Quat fromBt(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
btTransform pose(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

// Broadphase groups: what kind of thing a world object is.
constexpr int kGroupStatic = 1;     // collider without a body (moved only by its transform)
constexpr int kGroupTrigger = 2;    // trigger without a body
constexpr int kGroupKinematic = 4;  // kinematic body, controller, or a trigger of a body
constexpr int kGroupDynamic = 8;
[[maybe_unused]] constexpr int kGroupQuery = 16;  // kept free for queries; part of kGroupAll
// The sum of the five bits: 1 + 2 + 4 + 8 + 16.
constexpr int kGroupAll = 31;

constexpr int kUserCollider = 1;  // user pointer is a ColliderState (standalone object)
constexpr int kUserBody = 2;      // user pointer is a BodyState (compound of the body's colliders)

// Contacts this close (or overlapping) count as touching.
constexpr float kTouchSlop = 0.01f;

// Compared exactly, with no tolerance: the second pose is a stored copy of an earlier one, so a
// difference of any size counts as a move.
bool posesEqual(Vec3 a, Quat qa, Vec3 b, Quat qb) { return a == b && qa == qb; }

}  // namespace

struct BodyState;

// The world's record of one registered collider, which also listens for moves of its transform.
// The transform, the collider, Bullet's user pointer, the body's child list and the moved list
// refer to it by address, so it is held by unique_ptr and must be unhooked from them before it is
// freed.
struct ColliderState final : TransformWatch {
  // Read by every step's look for changed shapes: kept together at the front, and the collider's
  // shape fields compared as bytes, so that a still collider costs two cache lines and no call.
  Collider* collider = nullptr;
  // The centre the cached pose was made with. The collider's centre is a plain field that
  // announces no change, so it is compared with this copy.
  Vec3 placementCenter{0};
  Vec3 cachedScale{1};
  // The trigger setting the collider was placed with. It may differ from isTrigger until the next
  // flush.
  bool trigger = false;
  // `key` was worked out from `fieldsSeen` at `keyScale` and holds no NaN: while the collider's
  // shape fields keep those bytes and its scale stays, its key cannot have changed.
  bool keyExact = false;
  std::uint8_t fieldWords = 0;          // 4-byte words in the collider's shape fields
  // Points into the collider itself, so it is good for as long as the collider is registered. Null
  // when the fields do not fit the snapshot.
  const std::byte* fields = nullptr;    // the collider's shape fields (see Collider::shapeFields)
  std::array<std::uint32_t, 4> fieldsSeen{};
  Vec3 keyScale{0};
  ShapeKey key{};
  // The shape's world pose and scale are worked out again only after its transform (or an
  // ancestor's) tells it that it moved, or its centre changed: still colliders cost nothing per step.
  bool placementDirty = true;
  bool queued = false;  // in the world's list of colliders that moved since the last step
  // True while the shape is in Bullet, as an object of its own or as a compound child. Queries
  // refuse colliders without it.
  bool placed = false;
  bool controller = false;
  bool moved = false;  // a standalone collider whose transform moved since it was placed
  bool builtForBody = false;
  std::uint64_t id = 0;
  // Owned here for both kinds of placement, since neither a Bullet collision object nor a compound
  // frees the shape it points to.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone placement only
  BodyState* body = nullptr;                  // rigid body it belongs to
  GameObject* owner = nullptr;                // body object, else own object (pairs within one owner are skipped)
  int childIndex = -1;                        // index in the body's compound, -1 when standalone
  std::vector<ColliderState*>* movedList = nullptr;
  Vec3 cachedPos{0};
  Quat cachedRot = math::identity();
  // The pose last taken over for Bullet, while cachedPos and cachedRot hold the latest one worked
  // out from the transform. syncIn compares the two to find out what to update.
  Vec3 lastPos{0};
  Quat lastRot = math::identity();
  btTransform childPose;

  // The queued flag lets a record enter the moved list once, however often its transform moves
  // between steps. removeCollider depends on this, as it erases a single entry.
  void markMoved() {
    placementDirty = true;
    if (queued) return;
    queued = true;
    movedList->push_back(this);
  }
  void placementChanged() override { markMoved(); }
};

// The world's record of one rigid body. Solid colliders that are not controllers sit in its
// compound, and children mirrors the compound slot by slot, so that a child index reported by
// Bullet leads to the right collider.
struct BodyState {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderState*> children;  // in compound index order
  bool inWorld = false;
  bool kinematic = false;
  bool shapeDirty = true;
  // NaN equals nothing, so the first syncIn sets the damping whatever the drags are.
  float dampedDrag = std::nanf(""), dampedAngularDrag = std::nanf("");  // drags the body's damping was set from
  // The transform's pose as it read after the last write or teleport. syncIn takes any difference
  // from it as a move made from outside the simulation.
  Vec3 writtenPos{0};
  Quat writtenRot = math::identity();
};

namespace {

// One side of a touching pair, as the handlers see it.
struct PairSide {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  // The object that carries the rigid body. It is null without a body, and the same as object when
  // collider and body share one.
  GameObject* bodyObject = nullptr;
  Rigidbody* rb = nullptr;
};

// After gatherPairs, idA is the smaller id, so two colliders have the same key whichever way round
// Bullet reports them. That lets sorted lists of pairs be merged by key.
struct TouchPair {
  std::uint64_t idA = 0, idB = 0;
  PairSide a, b;
  bool trigger = false;
  bool dropped = false;  // its enter was dropped, so it never began
  int numPoints = 0;
  std::array<ContactPoint, 4> points{};  // normals point from b to a
  bool operator<(const TouchPair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  bool sameKey(const TouchPair& o) const { return idA == o.idA && idB == o.idB; }
};

enum class EventKind { Enter, Stay, Exit };

struct PairEvent {
  EventKind kind;
  TouchPair pair;
};

}  // namespace

// Pairs within one body or object never collide, and layers may be told not to.
struct OwnerFilter : btOverlapFilterCallback {
  const PhysicsWorld* world = nullptr;
  // For a body, the layer is that of the object with the rigid body, although its child colliders
  // may lie on other layers. gatherPairs therefore tests the layers of the actual colliders again.
  static GameObject* ownerOf(const btCollisionObject* o, int& layer) {
    if (o->getUserIndex() == kUserCollider) {
      auto* cs = static_cast<ColliderState*>(o->getUserPointer());
      layer = cs->collider->gameObject().layer();
      return cs->owner;
    }
    if (o->getUserIndex() == kUserBody) {
      auto* bs = static_cast<BodyState*>(o->getUserPointer());
      layer = bs->rb->gameObject().layer();
      return &bs->rb->gameObject();
    }
    return nullptr;
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // An installed filter callback replaces Bullet's own group and mask test, so that test has to
    // be made here.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    int la = 0, lb = 0;
    GameObject* a = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject), la);
    GameObject* b = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject), lb);
    // An object with neither user index has no owner to compare, so its pair is let through.
    if (!a || !b) return true;
    if (a == b) return false;
    return world->layersCollide(la, lb);
  }
};

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms, about 4 MB written at
// start-up; a level touches a few dozen pairs, and pairs beyond the pool are allocated one by one.
btDefaultCollisionConstructionInfo smallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

// Bullet's world, told which of its objects are rigid bodies: each step's look for kinematic bodies
// (to give them the velocity of their move) visits the bodies alone, not every still collider too.
class BodyWorld final : public btDiscreteDynamicsWorld {
 public:
  BodyWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
            btCollisionConfiguration* config, const std::vector<std::unique_ptr<BodyState>>& bodies)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), bodies_(bodies) {}

 protected:
  void saveKinematicState(btScalar timeStep) override {
    for (const auto& bs : bodies_) {
      btRigidBody& body = *bs->body;
      if (bs->inWorld && body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject())
        body.saveKinematicState(timeStep);
    }
  }

 private:
  const std::vector<std::unique_ptr<BodyState>>& bodies_;  // every rigid body ever added to the world
};

// The order of the members matters. The world is built from pointers to the configuration,
// dispatcher, broadphase and solver, so they are declared before it and destroyed after it.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{smallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Declared ahead of world, which keeps a reference to this list and walks it in each step.
  std::vector<std::unique_ptr<BodyState>> bodies;
  BodyWorld world{&dispatcher, &broadphase, &solver, &config, bodies};
  OwnerFilter filter;
  // Used for a body without solid colliders, as a Bullet body has to have some shape.
  btEmptyShape emptyShape;
  std::vector<std::unique_ptr<ColliderState>> colliders;  // creation order
  std::vector<ColliderState*> moved;                      // placement changed since the last step
  bool structureDirty = false;
  std::vector<TouchPair> touching;  // as of the last delivery, sorted
  std::vector<TouchPair> current;   // gathered after the last step, sorted
  std::vector<PairEvent> events;
  std::vector<std::shared_ptr<Object>> keepAlive;   // things that left while touching, until their exits
  std::vector<std::shared_ptr<Object>> delivering;  // keepAlive of the delivery under way
  // This list and the Collision below are reused from call to call, which saves allocating their
  // memory for each event.
  std::vector<Component*> targets;
  Collision collision;

  // The collider behind a world object (and child index for a body's compound).
  static ColliderState* resolve(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kUserCollider) return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() == kUserBody) {
      auto* bs = static_cast<BodyState*>(o->getUserPointer());
      if (childIndex >= 0 && childIndex < int(bs->children.size())) return bs->children[std::size_t(childIndex)];
      // Without a usable index, a compound with one child still leaves no doubt. With several
      // children the result is null, and the callbacks skip that contact.
      return bs->children.size() == 1 ? bs->children[0] : nullptr;
    }
    return nullptr;
  }
};

namespace {

// A mirrored object has a negative scale, while shapes need positive sizes.
Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// World pose of a collider's shape: its centre and its object's rotation (controllers stay upright).
void computeShapePose(const ColliderState& cs, Vec3& pos, Quat& rot) {
  const Transform& t = cs.collider->transform();
  if (cs.controller) {
    // The capsule stays upright; its centre turns with the object's heading, so a long character
    // (a dog) can keep its capsule under its head whichever way it faces.
    const Vec3 forward = t.forward();
    // A character looking straight up or down has no heading, so yaw falls back to 0. With forward
    // (1, 0, 0) the yaw is atan2(1, 0), or 90 degrees, and at scale 1 a centre of (0, 1, 0.5)
    // turns to (0.5, 1, 0).
    const float yaw = std::abs(forward.x) + std::abs(forward.z) > 1e-6f ? std::atan2(forward.x, forward.z) : 0.0f;
    pos = t.position() + math::angleAxis(yaw * math::kRad2Deg, math::kUp) * (cs.collider->center * absScale(t));
    rot = math::identity();
  } else {
    pos = t.transformPoint(cs.collider->center);
    rot = t.rotation();
  }
}

// Refreshes the cached pose and scale after a move or a new centre; nothing to do for still colliders.
void refreshPlacement(ColliderState& cs) {
  if (!cs.placementDirty && cs.placementCenter == cs.collider->center) return;
  computeShapePose(cs, cs.cachedPos, cs.cachedRot);
  cs.cachedScale = absScale(cs.collider->transform());
  cs.placementCenter = cs.collider->center;
  cs.placementDirty = false;
}

void shapePose(ColliderState& cs, Vec3& pos, Quat& rot) {
  refreshPlacement(cs);
  pos = cs.cachedPos;
  rot = cs.cachedRot;
}

Vec3 shapeScale(ColliderState& cs) {
  refreshPlacement(cs);
  return cs.cachedScale;
}

// Notes what the collider's key was just compared with or made from (see ColliderState::keyExact).
void noteKey(ColliderState& cs, Vec3 scale) {
  const std::span<const std::byte> f = cs.collider->shapeFields();
  // The snapshot has room for four 4-byte words. Fields of 12 bytes give fieldWords = 3; fields of
  // 20 bytes do not fit, keyExact stays false, and shapeKey is called in every step instead.
  const bool fits = !f.empty() && f.size() % 4 == 0 && f.size() <= sizeof cs.fieldsSeen;
  cs.fields = fits ? f.data() : nullptr;
  cs.fieldWords = fits ? std::uint8_t(f.size() / 4) : 0;
  if (fits) std::memcpy(cs.fieldsSeen.data(), f.data(), f.size());
  cs.keyScale = scale;
  cs.keyExact = fits && cs.key == cs.key;  // NaN never equals itself: such a key is asked each step
}

// Whether the collider's key may differ from the one it was compared with last. The same bits in give
// the same key out, so comparing bits (stricter than comparing values) is enough.
bool keyMayHaveChanged(const ColliderState& cs) {
  // The scale is part of what the key was made from, so a changed scale calls for a new key even
  // when the fields kept their bytes.
  if (!cs.keyExact || std::memcmp(&cs.keyScale, &cs.cachedScale, sizeof(Vec3)) != 0) return true;
  const void* seen = cs.fieldsSeen.data();
  // Each case gives memcmp a constant length, which compilers can turn into a few plain
  // comparisons.
  switch (cs.fieldWords) {
    case 1: return std::memcmp(cs.fields, seen, 4) != 0;
    case 2: return std::memcmp(cs.fields, seen, 8) != 0;
    case 3: return std::memcmp(cs.fields, seen, 12) != 0;
    case 4: return std::memcmp(cs.fields, seen, 16) != 0;
    default: return true;
  }
}

// The shared filter of the raycast, sweep and overlap queries. It takes null, so the result of
// resolve can be passed straight in, and a layer out of range has bit 0 and matches no mask.
bool accepts(const ColliderState* cs, std::uint32_t mask, TriggerQuery triggers) {
  if (!cs || !cs->placed) return false;
  if (cs->trigger && triggers == TriggerQuery::Ignore) return false;
  return (Layers::bit(cs->collider->gameObject().layer()) & mask) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // Each row is one layer and each bit a layer it collides with, so at the start everything
  // collides with everything.
  layerMatrix_.fill(0xffffffffu);
  impl_->filter.world = this;
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  impl_->world.setGravity(toBt(gravity_));
  // Bullet then refreshes the bounds of active objects alone, which is why syncIn has to wake a
  // still collider that was moved.
  impl_->world.setForceUpdateAllAabbs(false);
}

// Bullet objects leave the world before the records that own them are freed. The components may
// live on, so their pointers to the world and the record are cleared, and their transforms stop
// notifying a record that is about to go.
PhysicsWorld::~PhysicsWorld() {
  for (auto& cs : impl_->colliders) {
    if (cs->object) impl_->world.removeCollisionObject(cs->object.get());
    cs->collider->transform().unwatch(*cs);
    cs->collider->world_ = nullptr;
    cs->collider->state_ = nullptr;
  }
  for (auto& bs : impl_->bodies) {
    if (bs->inWorld) impl_->world.removeRigidBody(bs->body.get());
    bs->rb->world_ = nullptr;
    bs->rb->state_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::current() { return Runtime::hasCurrent() ? Runtime::current().find<PhysicsWorld>() : nullptr; }

void PhysicsWorld::setGravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(toBt(g));
  for (auto& bs : impl_->bodies) {
    // Bullet stores gravity per body. Bodies outside the world are passed over here, because
    // addRigidBody hands them the world's gravity when they are inserted.
    if (bs->inWorld && bs->rb->useGravity) bs->body->setGravity(toBt(g));
  }
}

// Both rows are written, so layersCollide gets the same answer in either order. For layers 4 and
// 5, row 4 changes bit 5 and row 5 changes bit 4.
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (Layers::bit(a) == 0 || Layers::bit(b) == 0) return;
  if (collide) {
    layerMatrix_[std::size_t(a)] |= Layers::bit(b);
    layerMatrix_[std::size_t(b)] |= Layers::bit(a);
  } else {
    layerMatrix_[std::size_t(a)] &= ~Layers::bit(b);
    layerMatrix_[std::size_t(b)] &= ~Layers::bit(a);
  }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  // A layer out of range has no row in the matrix and counts as colliding.
  if (Layers::bit(a) == 0 || Layers::bit(b) == 0) return true;
  return (layerMatrix_[std::size_t(a)] & Layers::bit(b)) != 0;
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// ---- registration --------------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  // A set state_ means the collider is registered already, so a second call does nothing.
  if (c.state_) return;
  auto cs = std::make_unique<ColliderState>();
  cs->collider = &c;
  // This id orders the pairs and the overlap results, which keeps both independent of the order in
  // which Bullet finds things.
  cs->id = c.instanceId();
  cs->controller = c.isController();
  cs->movedList = &impl_->moved;
  c.transform().watch(*cs);
  c.world_ = this;
  c.state_ = cs.get();
  impl_->colliders.push_back(std::move(cs));
  // Nothing enters Bullet yet. The next flush looks for the collider's body and places it.
  impl_->structureDirty = true;
}

namespace {

// Keeps whatever a touching pair refers to in memory until its exit has been delivered.
void keepSide(std::vector<std::shared_ptr<Object>>& keep, const PairSide& s) {
  if (s.collider) keep.push_back(s.collider->shared_from_this());
  if (s.object) keep.push_back(s.object->shared_from_this());
  // The body's object is kept separately when it is not the collider's own object, because the
  // exit event goes to both.
  if (s.bodyObject && s.bodyObject != s.object) keep.push_back(s.bodyObject->shared_from_this());
  if (s.rb) keep.push_back(s.rb->shared_from_this());
}

}  // namespace

static void unplace(PhysicsWorld::Impl& impl, ColliderState& cs);

void PhysicsWorld::removeCollider(Collider& c) {
  ColliderState* cs = c.state_;
  if (!cs) return;
  // The exit of such a pair is still to be delivered and refers to both sides by bare pointer, so
  // both are kept alive until then.
  for (auto& p : impl_->touching) {
    if (p.a.collider == &c || p.b.collider == &c) {
      keepSide(impl_->keepAlive, p.a);
      keepSide(impl_->keepAlive, p.b);
    }
  }
  unplace(*impl_, *cs);
  c.transform().unwatch(*cs);
  // Otherwise the next syncIn would follow a pointer to a freed record.
  if (cs->queued) impl_->moved.erase(std::find(impl_->moved.begin(), impl_->moved.end(), cs));
  c.world_ = nullptr;
  c.state_ = nullptr;
  auto& list = impl_->colliders;
  // This frees the record, so it comes after everything that still reads cs.
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == cs; }));
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  if (rb.state_) return;
  auto bs = std::make_unique<BodyState>();
  bs->rb = &rb;
  bs->compound = std::make_unique<btCompoundShape>(true, 0);
  // The body starts with the empty shape; flushStructure sets the real shape, mass and inertia. It
  // has no motion state, because syncIn and writeBack copy the poses themselves.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, &impl_->emptyShape);
  bs->body = std::make_unique<btRigidBody>(info);
  bs->body->setUserIndex(kUserBody);
  bs->body->setUserPointer(bs.get());
  // The body does not fall asleep, so new velocities, forces and poses take effect without a call
  // to wake it.
  bs->body->setActivationState(DISABLE_DEACTIVATION);
  bs->body->setLinearVelocity(toBt(rb.velocity_));
  bs->body->setAngularVelocity(toBt(rb.angularVelocity_));
  const Transform& t = rb.transform();
  bs->writtenPos = t.position();
  bs->writtenRot = t.rotation();
  bs->body->setWorldTransform(pose(bs->writtenPos, bs->writtenRot));
  // Bullet works out a kinematic body's velocity from the difference between these two poses. Were
  // the second left at the origin, the first step would see a jump from there.
  bs->body->setInterpolationWorldTransform(bs->body->getWorldTransform());
  rb.world_ = this;
  rb.state_ = bs.get();
  impl_->bodies.push_back(std::move(bs));
  impl_->structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  BodyState* bs = rb.state_;
  if (!bs) return;
  for (auto& p : impl_->touching) {
    if (p.a.rb == &rb || p.b.rb == &rb) {
      keepSide(impl_->keepAlive, p.a);
      keepSide(impl_->keepAlive, p.b);
    }
  }
  // The velocities are saved on the component, so they can still be read without a body and are
  // restored by addBody.
  rb.velocity_ = fromBt(bs->body->getLinearVelocity());
  rb.angularVelocity_ = fromBt(bs->body->getAngularVelocity());
  // Its colliders go back to standalone placement at the next flush.
  auto children = bs->children;
  // unplace edits bs->children through removeChild, so the loop runs over a copy.
  for (ColliderState* cs : children) unplace(*impl_, *cs);
  // Triggers and controllers of the body have Bullet objects of their own and are missing from
  // children, so the full list is searched. The body pointer has to be cleared in each record
  // because bs is freed below.
  for (auto& cs : impl_->colliders) {
    if (cs->body == bs) {
      unplace(*impl_, *cs);
      cs->body = nullptr;
    }
  }
  if (bs->inWorld) impl_->world.removeRigidBody(bs->body.get());
  rb.world_ = nullptr;
  rb.state_ = nullptr;
  auto& list = impl_->bodies;
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == bs; }));
  impl_->structureDirty = true;
}

// ---- placement -----------------------------------------------------------------------------------

static void removeChild(PhysicsWorld::Impl& impl, BodyState& bs, ColliderState& cs) {
  const int i = cs.childIndex;
  // The compound moves its last child into the freed slot; mirror that.
  bs.compound->removeChildShapeByIndex(i);
  const std::size_t last = bs.children.size() - 1;
  // Removing B from [A, B, C, D] moves D to slot 1 and sets its childIndex to 1, which leaves [A,
  // D, C].
  if (std::size_t(i) != last) {
    bs.children[std::size_t(i)] = bs.children[last];
    bs.children[std::size_t(i)]->childIndex = i;
  }
  bs.children.pop_back();
  cs.childIndex = -1;
  bs.shapeDirty = true;
  // Contacts cached for this body name children by index, and the indices have just changed, so
  // the cached pairs are cleaned out.
  if (bs.inWorld && bs.body->getBroadphaseHandle())
    impl.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(bs.body->getBroadphaseHandle(), &impl.dispatcher);
}

// Takes the collider out of Bullet but keeps its record. It can be called on a collider that is
// not placed. A caller that wants it placed again sets structureDirty.
static void unplace(PhysicsWorld::Impl& impl, ColliderState& cs) {
  if (!cs.placed) return;
  if (cs.object) {
    impl.world.removeCollisionObject(cs.object.get());
    cs.object.reset();
  } else if (cs.body && cs.childIndex >= 0) {
    removeChild(impl, *cs.body, cs);
  }
  cs.placed = false;
}

// Chooses the body of every collider and places those not yet in the world.
void PhysicsWorld::flushStructure() {
  Impl& im = *impl_;
  // Queries and controller moves call this too, so the usual case with nothing pending has to be
  // cheap.
  if (!im.structureDirty) return;
  im.structureDirty = false;
  for (auto& up : im.colliders) {
    ColliderState& cs = *up;
    Collider& c = *cs.collider;
    BodyState* body = nullptr;
    // The nearest rigid body wins, starting with the collider's own object and going up through
    // its parents. A body not registered with a world has no state_ and is passed over.
    for (GameObject* o = &c.gameObject(); o && !body; o = o->parent()) {
      for (const auto& comp : o->components()) {
        auto* rb = dynamic_cast<Rigidbody*>(comp.get());
        if (rb && rb->state_) {
          body = rb->state_;
          break;
        }
      }
    }
    const bool trigger = c.isTrigger;
    // A collider is left alone if it is placed with the same body and trigger setting. To get a
    // new shape it has to be unplaced first, as syncIn does.
    if (cs.placed && cs.body == body && cs.trigger == trigger) continue;
    unplace(im, cs);
    cs.body = body;
    cs.trigger = trigger;
    cs.owner = body ? &body->rb->gameObject() : &c.gameObject();
    // Contact response is a setting of a whole Bullet object, so a trigger cannot share the
    // compound with solid colliders. A controller is placed on its own because moveController sets
    // its pose directly.
    const bool asChild = body && !trigger && !cs.controller;
    const Vec3 scale = shapeScale(cs);
    cs.key = c.shapeKey(scale);
    // Comes after the key is set, because noteKey also checks that key for NaN. Key, snapshot and
    // shape are made from the same scale.
    noteKey(cs, scale);
    cs.builtForBody = body && !body->kinematic && asChild;
    cs.shape = c.createShape(scale, cs.builtForBody);
    Vec3 pos;
    Quat rot;
    shapePose(cs, pos, rot);
    cs.lastPos = pos;
    cs.lastRot = rot;
    cs.moved = false;
    if (asChild) {
      const Transform& bt = body->rb->transform();
      const Quat inv = glm::inverse(bt.rotation());
      // The collider's pose as seen from its body. With an unrotated body at (10, 0, 0), a
      // collider at (12, 1, 0) gets the child position (2, 1, 0).
      cs.childPose = pose(inv * (pos - bt.position()), inv * rot);
      // Taken before the push, so it equals the slot that addChildShape has just filled.
      cs.childIndex = int(body->children.size());
      body->compound->addChildShape(cs.childPose, cs.shape.get());
      body->children.push_back(&cs);
      body->shapeDirty = true;
    } else {
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(cs.shape.get());
      obj->setUserIndex(kUserCollider);
      obj->setUserPointer(&cs);
      obj->setWorldTransform(pose(pos, rot));
      obj->setInterpolationWorldTransform(obj->getWorldTransform());
      obj->setFriction(c.friction);
      obj->setRestitution(c.bounciness);
      // Still colliders and triggers sleep (their bounds are refreshed only when they move, and two
      // sleeping objects are not tested against each other); the rest stay awake.
      const bool still = !body && !cs.controller;
      obj->setActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
      // The kinematic flag tells Bullet that the object is moved from outside and is not to be
      // simulated.
      int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      obj->setCollisionFlags(flags);
      // A plain static collider gets the mask 31 & ~1 = 30, so two of them do not form a pair.
      // Triggers, controllers and triggers of bodies accept every group.
      int group = kGroupStatic, mask = kGroupAll & ~kGroupStatic;
      if (body || cs.controller) {
        group = kGroupKinematic;
        mask = kGroupAll;
      } else if (trigger) {
        group = kGroupTrigger;
        mask = kGroupAll;
      }
      im.world.addCollisionObject(obj.get(), group, mask);
      cs.object = std::move(obj);
    }
    cs.placed = true;
  }
  // Bodies whose compound changed: shape, mass, and (re)insertion.
  for (auto& up : im.bodies) {
    BodyState& bs = *up;
    if (!bs.shapeDirty && bs.inWorld) continue;
    bs.shapeDirty = false;
    Rigidbody& rb = *bs.rb;
    // Bullet takes a body's group and mask when it is added, and mass and shape should not change
    // under a body in the world. It is therefore taken out, changed and put back.
    if (bs.inWorld) {
      im.world.removeRigidBody(bs.body.get());
      bs.inWorld = false;
    }
    btCollisionShape* shape = bs.children.empty() ? static_cast<btCollisionShape*>(&im.emptyShape) : bs.compound.get();
    if (!bs.children.empty()) bs.compound->recalculateLocalAabb();
    bs.body->setCollisionShape(shape);
    bs.kinematic = rb.isKinematic;
    btVector3 inertia(0, 0, 0);
    // Bullet treats mass 0 as immovable. That suits a kinematic body, while a dynamic one gets at
    // least 0.0001 so that a mass of 0 does not freeze it.
    const float mass = bs.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    if (!bs.kinematic && !bs.children.empty()) bs.compound->calculateLocalInertia(mass, inertia);
    bs.body->setMassProps(mass, inertia);
    bs.body->updateInertiaTensor();
    int flags = bs.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (bs.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    bs.body->setCollisionFlags(flags);
    // A Bullet body has one friction and one restitution, so the first child's values stand for
    // the whole compound.
    if (!bs.children.empty()) {
      bs.body->setFriction(bs.children[0]->collider->friction);
      bs.body->setRestitution(bs.children[0]->collider->bounciness);
    }
    // Must be set before addRigidBody, which gives the world's gravity to non-static bodies
    // without this flag.
    bs.body->setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // With mask 0 a body without solid colliders forms no pairs, yet it is still in the world and
    // still moves.
    im.world.addRigidBody(bs.body.get(), bs.kinematic ? kGroupKinematic : kGroupDynamic,
                          bs.children.empty() ? 0 : kGroupAll);
    // Removes gravity that the body may hold from an earlier time with useGravity on, as
    // addRigidBody leaves flagged bodies alone.
    if (!rb.useGravity) bs.body->setGravity(btVector3(0, 0, 0));
    bs.inWorld = true;
  }
}

void PhysicsWorld::adoptExisting(Scene& scene) {
  // The scan is made once for each world and picks up components that were there before it. The
  // state_ tests below skip those that have registered already.
  if (scanned_) return;
  scanned_ = true;
  for (Component* c : scene.components()) {
    if (!c->isActiveAndEnabled() || !c->isAlive()) continue;
    if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
      if (!rb->state_) addBody(*rb);
    } else if (auto* col = dynamic_cast<Collider*>(c)) {
      if (!col->state_) addCollider(*col);
    }
  }
}

// ---- the step ------------------------------------------------------------------------------------

void PhysicsWorld::syncIn() {
  // The order matters. Cached poses are refreshed first because the flush and the later loops read
  // them, shapes are settled before the bodies that hold them, and the moved list is cleared last
  // because the final loop still needs it.
  Impl& im = *impl_;
  // Poses of what moved; the rest of the step reads the cached pose.
  for (ColliderState* cs : im.moved) refreshPlacement(*cs);
  // Shape and trigger changes made since the last step (plain fields, so every collider is looked at).
  // The states and their colliders lie apart in memory: those a few places ahead are asked for early.
  const std::size_t count = im.colliders.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 8 < count) __builtin_prefetch(im.colliders[i + 8].get());
    if (i + 4 < count) {
      const ColliderState& ahead = *im.colliders[i + 4];
      __builtin_prefetch(&ahead.collider->center);
      __builtin_prefetch(ahead.fields);
    }
    ColliderState& cs = *im.colliders[i];
    Collider& c = *cs.collider;
    // A new centre sends no notice, so the collider is queued here as if its transform had moved,
    // and the last loop below passes the new pose on.
    if (cs.placementCenter != c.center) {
      cs.markMoved();
      refreshPlacement(cs);
    }
    // No unplacing is needed here: flushStructure sees the same difference and replaces the
    // placement.
    if (cs.trigger != c.isTrigger) {
      im.structureDirty = true;
      continue;
    }
    if (!keyMayHaveChanged(cs)) continue;
    if (c.shapeKey(cs.cachedScale) != cs.key) {
      // Clears the placed flag, without which flushStructure would take the collider for unchanged
      // and keep the old shape.
      unplace(im, cs);
      im.structureDirty = true;
    } else {
      // The bytes may differ while the key is the same. A new snapshot lets the next step skip the
      // call to shapeKey again.
      noteKey(cs, cs.cachedScale);
    }
  }
  flushStructure();
  for (auto& up : im.bodies) {
    BodyState& bs = *up;
    Rigidbody& rb = *bs.rb;
    if (rb.isKinematic != bs.kinematic) {
      // Convex shapes for a dynamic body, triangle meshes allowed for a kinematic one.
      for (ColliderState* cs : std::vector<ColliderState*>(bs.children)) unplace(im, *cs);
      bs.shapeDirty = true;
      im.structureDirty = true;
      flushStructure();
    }
    btRigidBody& body = *bs.body;
    // A factor of 0 stops Bullet from changing the velocity along that axis, while 1 leaves it
    // free.
    body.setLinearFactor(btVector3(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
    // Written as a negated equality so that the NaN start values take this branch. Once set,
    // unchanged drags skip the two pow calls.
    if (!(rb.drag == bs.dampedDrag && rb.angularDrag == bs.dampedAngularDrag)) {
      const float dt = 0.02f;
      auto damping = [dt](float d) {
        // Bullet scales velocity by (1 - damping) to the power of dt, so the drag is converted to
        // a loss per second. Drag 1 keeps 0.98 per step of 0.02, 0.98 to the 50th is about 0.364,
        // and the damping becomes about 0.636. From drag 50 on, perStep is 0 and the damping is 1.
        const float perStep = std::clamp(1.0f - d * dt, 0.0f, 1.0f);
        return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
      };
      body.setDamping(damping(rb.drag), damping(rb.angularDrag));
      bs.dampedDrag = rb.drag;
      bs.dampedAngularDrag = rb.angularDrag;
    }
    const bool gravityOff = (body.getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
    // The two flags have opposite meanings, so equal values mean that Bullet and the component
    // disagree.
    if (gravityOff == rb.useGravity) {
      body.setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
    }
    const Transform& t = rb.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (bs.kinematic) {
      // The interpolation pose is left where it was, because Bullet derives the kinematic body's
      // velocity from the difference between the two.
      body.setWorldTransform(pose(p, q));
    } else if (!posesEqual(p, q, bs.writtenPos, bs.writtenRot)) {
      // Moved by its transform since the last step: teleport.
      body.setWorldTransform(pose(p, q));
      // Both poses are set, so the jump is not taken for motion.
      body.setInterpolationWorldTransform(body.getWorldTransform());
      bs.writtenPos = p;
      bs.writtenRot = q;
    }
    // Child colliders follow their objects (animation may move them).
    if (!bs.children.empty()) {
      const Quat inv = glm::inverse(q);
      bool changed = false;
      for (ColliderState* cs : bs.children) {
        const Vec3 cp = cs->cachedPos;
        const Quat cq = cs->cachedRot;
        if (posesEqual(cp, cq, cs->lastPos, cs->lastRot)) continue;
        cs->lastPos = cp;
        cs->lastRot = cq;
        const btTransform local = pose(inv * (cp - p), inv * cq);
        // A collider carried along by its body can end up with the same local pose, and then the
        // compound needs no update.
        if (local == cs->childPose) continue;
        cs->childPose = local;
        // Passing false puts off the compound's bounds, which are recalculated once after the
        // loop.
        bs.compound->updateChildTransform(cs->childIndex, local, false);
        changed = true;
      }
      if (changed) bs.compound->recalculateLocalAabb();
    }
  }
  // Standalone colliders follow their transforms.
  for (ColliderState* moved : im.moved) {
    ColliderState& cs = *moved;
    cs.queued = false;
    // Colliders in a compound have no object of their own and were handled with their body.
    if (!cs.object) continue;
    const Vec3 p = cs.cachedPos;
    const Quat q = cs.cachedRot;
    if (posesEqual(p, q, cs.lastPos, cs.lastRot)) continue;
    cs.lastPos = p;
    cs.lastRot = q;
    // Stays set until the collider is placed anew. gatherPairs uses it to let triggers without a
    // body report once something has moved.
    if (!cs.body && !cs.controller) cs.moved = true;
    cs.object->setWorldTransform(pose(p, q));
    // From its first move on, the collider stays awake until it is placed anew, so that Bullet
    // keeps its bounds up to date and tests it against sleeping objects.
    if (cs.object->getActivationState() == ISLAND_SLEEPING) cs.object->setActivationState(DISABLE_DEACTIVATION);
  }
  im.moved.clear();
}

void PhysicsWorld::writeBack() {
  for (auto& up : impl_->bodies) {
    BodyState& bs = *up;
    // The transform drives a kinematic body, so there is nothing to bring back.
    if (bs.kinematic || !bs.inWorld) continue;
    const btTransform& w = bs.body->getWorldTransform();
    Transform& t = bs.rb->transform();
    t.setPosition(fromBt(w.getOrigin()));
    t.setRotation(fromBt(w.getRotation()));
    // Read back from the transform rather than copied from Bullet, since converting to a parent's
    // space and back can round. syncIn compares exactly, and a rounding difference would look like
    // a teleport.
    bs.writtenPos = t.position();
    bs.writtenRot = t.rotation();
  }
}

void PhysicsWorld::run(Runtime& runtime) {
  adoptExisting(runtime.scene());
  syncIn();
  const float dt = runtime.time().fixedDeltaTime;
  // With 0 substeps Bullet takes a single step of exactly dt and keeps no remainder for later.
  impl_->world.stepSimulation(dt, 0, dt);
  writeBack();
  gatherPairs();
}

// Handlers are not called from run(), which stops after gathering the pairs. They hear of them
// when this is called.
void PhysicsWorld::dispatch(Runtime&) { deliver(); }

// Does the work of run() and dispatch() in one call, with a step length chosen by the caller.
void PhysicsWorld::step(Scene& scene, float seconds) {
  adoptExisting(scene);
  syncIn();
  impl_->world.stepSimulation(seconds, 0, seconds);
  writeBack();
  gatherPairs();
  deliver();
}

// ---- contacts ------------------------------------------------------------------------------------

namespace {

PairSide sideOf(const ColliderState& cs) {
  PairSide s;
  s.collider = cs.collider;
  s.object = &cs.collider->gameObject();
  if (cs.body) {
    s.rb = cs.body->rb;
    s.bodyObject = &cs.body->rb->gameObject();
  }
  return s;
}

bool countsAsBody(const ColliderState& cs) { return cs.body != nullptr || cs.controller; }

// A controller stops a skin's width short of what it meets, so its contacts must count from
// further away. A skin of 0.08 gives 0.08 * 1.5 + 0.01 = 0.13.
float slopFor(const ColliderState& cs) {
  if (!cs.controller) return kTouchSlop;
  return static_cast<const CharacterController*>(cs.collider)->skinWidth * 1.5f + kTouchSlop;
}

}  // namespace

// Reduces Bullet's contact manifolds to a sorted list with one entry for each pair of touching
// colliders, which deliver() then compares with the list before it.
void PhysicsWorld::gatherPairs() {
  Impl& im = *impl_;
  im.current.clear();
  const int n = im.dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    TouchPair pair;
    ColliderState* ca = nullptr;
    ColliderState* cb = nullptr;
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderState* a = Impl::resolve(m->getBody0(), pt.m_index0);
      ColliderState* b = Impl::resolve(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      // Bullet also keeps points whose shapes are near but apart. The larger slop of the two sides
      // decides, so one controller is enough to widen it.
      if (pt.getDistance() > std::max(slopFor(*a), slopFor(*b))) continue;
      // The first accepted point settles which two colliders this entry is for, and points of
      // other colliders are passed over.
      if (!ca) {
        ca = a;
        cb = b;
      } else if (a != ca || b != cb) {
        continue;
      }
      if (pair.numPoints < int(pair.points.size())) {
        ContactPoint& cp = pair.points[std::size_t(pair.numPoints++)];
        // Bullet gives one point on each surface, and the middle of the two is reported.
        cp.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        cp.normal = fromBt(pt.m_normalWorldOnB);  // from body1 towards body0
        cp.separation = float(pt.getDistance());
      }
    }
    if (!ca) continue;
    // The broadphase judged a body by its own object's layer, whereas here each collider's layer
    // counts.
    if (!layersCollide(ca->collider->gameObject().layer(), cb->collider->gameObject().layer())) continue;
    const bool trigger = ca->trigger || cb->trigger;
    const bool bodies = countsAsBody(*ca) || countsAsBody(*cb);
    // Two solid colliders without a body or controller on either side are scenery and send no
    // events.
    if (!trigger && !bodies) continue;
    // Triggers that merely lie over other still colliders send nothing until one of the two has
    // moved since it was placed.
    if (trigger && !bodies && !ca->moved && !cb->moved) continue;
    // Puts the smaller id first. The sides change places, so the normals are turned round to keep
    // pointing from b to a.
    if (ca->id > cb->id) {
      std::swap(ca, cb);
      for (int j = 0; j < pair.numPoints; ++j) pair.points[std::size_t(j)].normal = -pair.points[std::size_t(j)].normal;
    }
    pair.idA = ca->id;
    pair.idB = cb->id;
    pair.a = sideOf(*ca);
    pair.b = sideOf(*cb);
    pair.trigger = trigger;
    im.current.push_back(pair);
  }
  std::sort(im.current.begin(), im.current.end());
  // Several manifolds may join the same two colliders: keep one entry, with their points.
  std::size_t out = 0;
  for (std::size_t i = 0; i < im.current.size(); ++i) {
    // Sorting has put equal keys next to each other. Entries P, P, Q with 3, 2 and 1 points become
    // P, Q, where P holds 4 points because there is room for no more.
    if (out > 0 && im.current[out - 1].sameKey(im.current[i])) {
      TouchPair& dst = im.current[out - 1];
      const TouchPair& src = im.current[i];
      for (int j = 0; j < src.numPoints && dst.numPoints < int(dst.points.size()); ++j)
        dst.points[std::size_t(dst.numPoints++)] = src.points[std::size_t(j)];
      continue;
    }
    if (out != i) im.current[out] = im.current[i];
    ++out;
  }
  im.current.resize(out);
}

namespace {

// Tells whether a side can still take part in an enter or stay event, since an earlier handler may
// have destroyed, disabled or deactivated it.
bool inWorld(const PairSide& s) {
  Collider* c = s.collider;
  return c && !c->isDestroyed() && c->isAlive() && c->enabled() && c->gameObject().activeInHierarchy();
}

// In an exit event the body may be destroyed already, and its velocity then counts as zero.
Vec3 velocityOf(const PairSide& s) { return s.rb && !s.rb->isDestroyed() ? s.rb->velocity() : Vec3(0); }

}  // namespace

// Works out the events first and sends them afterwards, so a handler that changes the world cannot
// upset the comparison of the two lists.
void PhysicsWorld::deliver() {
  Impl& im = *impl_;
  im.events.clear();
  // Enter and stay for what touches now, exit for what touched before and does not any more.
  std::size_t j = 0;
  for (const TouchPair& p : im.current) {
    // Both lists are sorted, so one pass is enough. With 1-2 and 1-3 touching before and 1-3 and
    // 2-3 now, it yields exit for 1-2, stay for 1-3 and enter for 2-3.
    while (j < im.touching.size() && im.touching[j] < p) {
      if (!im.touching[j].dropped) im.events.push_back({EventKind::Exit, im.touching[j]});
      ++j;
    }
    // A pair whose enter was dropped never began for the handlers, so if it still touches it gets
    // an enter now and not a stay.
    const bool was = j < im.touching.size() && im.touching[j].sameKey(p) && !im.touching[j].dropped;
    if (j < im.touching.size() && im.touching[j].sameKey(p)) ++j;
    im.events.push_back({was ? EventKind::Stay : EventKind::Enter, p});
  }
  for (; j < im.touching.size(); ++j) {
    if (!im.touching[j].dropped) im.events.push_back({EventKind::Exit, im.touching[j]});
  }
  // The new list is in place before any handler runs, so a collider removed by a handler is looked
  // up among the pairs whose exits are still to come.
  im.touching.swap(im.current);
  // Objects kept for this round's exits move to a list of their own. What handlers remove from now
  // on collects in keepAlive for the next delivery.
  im.delivering.swap(im.keepAlive);
  im.keepAlive.clear();

  auto sendTo = [&](GameObject* object, EventKind kind, bool trigger, Collider& other, const Collision& c) {
    if (!object) return;
    // The components are copied to a list first, since a handler may add some to the object while
    // it is being told.
    im.targets.clear();
    for (const auto& comp : object->components()) im.targets.push_back(comp.get());
    for (Component* comp : im.targets) {
      if (comp->isDestroyed()) continue;
      if (trigger) {
        if (kind == EventKind::Enter) comp->onTriggerEnter(other);
        else if (kind == EventKind::Stay) comp->onTriggerStay(other);
        else comp->onTriggerExit(other);
      } else {
        if (kind == EventKind::Enter) comp->onCollisionEnter(c);
        else if (kind == EventKind::Stay) comp->onCollisionStay(c);
        else comp->onCollisionExit(c);
      }
    }
  };
  auto sendSide = [&](const PairSide& self, const PairSide& other, const TouchPair& p, EventKind kind, float normalSign) {
    // One Collision is refilled for each call, so a handler that wants to keep its contents has to
    // copy them.
    Collision& c = im.collision;
    c.collider = other.collider;
    c.gameObject = other.object;
    c.rigidbody = other.rb;
    c.contacts.clear();
    if (!p.trigger) {
      c.relativeVelocity = velocityOf(other) - velocityOf(self);
      if (kind != EventKind::Exit) {
        for (int k = 0; k < p.numPoints; ++k) {
          ContactPoint cp = p.points[std::size_t(k)];
          // Stored normals point from b to a, which is from the other side to the receiver when a
          // is told. When b is told, the sign is -1.
          cp.normal *= normalSign;
          c.contacts.push_back(cp);
        }
      }
    }
    sendTo(self.object, kind, p.trigger, *other.collider, c);
    // A collider on a child object reports to the child and to the object with the rigid body. The
    // test avoids telling the same object twice.
    if (self.bodyObject && self.bodyObject != self.object) sendTo(self.bodyObject, kind, p.trigger, *other.collider, c);
  };

  for (std::size_t e = 0; e < im.events.size(); ++e) {
    const PairEvent& ev = im.events[e];
    if (ev.kind != EventKind::Exit && (!inWorld(ev.pair.a) || !inWorld(ev.pair.b))) {
      // An earlier handler took one of them out: drop it, and an enter never began.
      if (ev.kind == EventKind::Enter) {
        // The event holds a copy of the pair, so the mark has to go on the entry in touching,
        // which the next delivery reads. That list is sorted, so a binary search finds it.
        auto it = std::lower_bound(im.touching.begin(), im.touching.end(), ev.pair);
        if (it != im.touching.end() && it->sameKey(ev.pair)) it->dropped = true;
      }
      continue;
    }
    sendSide(ev.pair.a, ev.pair.b, ev.pair, ev.kind, 1.0f);
    sendSide(ev.pair.b, ev.pair.a, ev.pair, ev.kind, -1.0f);
  }
  // May release the last references to removed objects, so it waits until no event needs them.
  im.delivering.clear();
}

// Sums up the simulation in one number: the pose and linear velocity of each body and the position
// of each placed controller. Records are visited in registration order, so the same state
// registered in another order gives another hash.
std::uint64_t PhysicsWorld::stateHash() const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    std::uint32_t bits;
    // The bits are mixed instead of the value, so the smallest difference counts, even that
    // between 0 and -0.
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (const auto& bs : impl_->bodies) {
    const btTransform& w = bs->body->getWorldTransform();
    const Vec3 p = fromBt(w.getOrigin());
    const Quat q = fromBt(w.getRotation());
    const Vec3 v = fromBt(bs->body->getLinearVelocity());
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z}) mix(f);
  }
  for (const auto& cs : impl_->colliders) {
    if (!cs->controller || !cs->object) continue;
    const Vec3 p = fromBt(cs->object->getWorldTransform().getOrigin());
    for (float f : {p.x, p.y, p.z}) mix(f);
  }
  return h;
}

// ---- bodies --------------------------------------------------------------------------------------

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb) const {
  // Without a body in Bullet the value stored on the component is returned, which removeBody
  // filled from the last simulated one.
  return rb.state_ ? fromBt(rb.state_->body->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, Vec3 v) {
  if (rb.isKinematic || !rb.state_) return;
  // Frozen axes keep no velocity, even one written directly.
  const Vec3 keep(rb.freezePositionX ? 0 : 1, rb.freezePositionY ? 0 : 1, rb.freezePositionZ ? 0 : 1);
  // With y frozen, (3, 5, 0) becomes (3, 0, 0).
  rb.state_->body->setLinearVelocity(toBt(v * keep));
}

Vec3 PhysicsWorld::bodyAngularVelocity(const Rigidbody& rb) const {
  return rb.state_ ? fromBt(rb.state_->body->getAngularVelocity()) : rb.angularVelocity_;
}

void PhysicsWorld::setBodyAngularVelocity(Rigidbody& rb, Vec3 w) {
  if (rb.isKinematic || !rb.state_) return;
  const Vec3 keep(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1);
  rb.state_->body->setAngularVelocity(toBt(w * keep));
}

void PhysicsWorld::addBodyForce(Rigidbody& rb, Vec3 f) {
  if (rb.isKinematic || !rb.state_) return;
  // Forces add up in Bullet until the next step uses and clears them.
  rb.state_->body->applyCentralForce(toBt(f));
}

// ---- queries -------------------------------------------------------------------------------------

namespace {

// Whether a query needs to test a world object: standalone colliders it would refuse anyway (triggers,
// other layers) are left out before the narrow phase; a body's compound is decided per child.
bool queryMayHit(const btCollisionObject* o, std::uint32_t mask, TriggerQuery triggers) {
  if (o->getUserIndex() == 0) return false;
  // A body's children may lie on different layers, so the body passes here and addSingleResult
  // judges the child that was hit.
  if (o->getUserIndex() != kUserCollider) return true;
  return accepts(static_cast<const ColliderState*>(o->getUserPointer()), mask, triggers);
}

// Finds the nearest accepted collider along one segment. raycast reuses it for several segments,
// calling setSegment and resetting the hit fraction before each.
struct ClosestRay : btCollisionWorld::RayResultCallback {
  std::uint32_t mask;
  TriggerQuery triggers;
  ColliderState* best = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 from{0, 0, 0}, invDelta{0, 0, 0};  // the segment being cast
  ClosestRay(std::uint32_t m, TriggerQuery t) : mask(m), triggers(t) {}
  void setSegment(const btVector3& a, const btVector3& b) {
    from = a;
    const btVector3 d = b - a;
    // An axis along which the ray does not move would divide by zero. The huge value makes an
    // origin between the bounds give one large negative and one large positive time, so that axis
    // rules nothing out.
    invDelta.setValue(d.x() != 0 ? 1 / d.x() : BT_LARGE_FLOAT, d.y() != 0 ? 1 / d.y() : BT_LARGE_FLOAT,
                      d.z() != 0 ? 1 / d.z() : BT_LARGE_FLOAT);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!queryMayHit(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers)) return false;
    // Objects whose bounds the ray enters no nearer than the closest hit so far cannot be closer.
    float enter = 0;
    for (int axis = 0; axis < 3; ++axis) {
      // The times, as fractions of the segment, at which the ray crosses the two bounds of this
      // axis. From x = 0 over 16 units, bounds at 4 and 8 give 0.25 and 0.5, so the box is entered
      // no earlier than 0.25.
      const float t0 = float((proxy->m_aabbMin[axis] - from[axis]) * invDelta[axis]);
      const float t1 = float((proxy->m_aabbMax[axis] - from[axis]) * invDelta[axis]);
      enter = std::max(enter, std::min(t0, t1));
    }
    return enter < float(m_closestHitFraction);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = PhysicsWorld::Impl::resolve(r.m_collisionObject, child);
    // Returning the old fraction refuses the hit without shortening the ray, so a collider behind
    // a refused one can still be found.
    if (!accepts(cs, mask, triggers) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = cs;
    // A normal in the object's own space is turned to world space with the object's rotation.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct SweepHit {
  ColliderState* cs;
  float fraction;
  btVector3 point, normal;
};

// Collects the colliders along a sweep, each with its nearest hit. The closest fraction is
// returned unchanged, so a hit does not shorten the sweep and hide what lies behind it.
struct AllSweep : btCollisionWorld::ConvexResultCallback {
  std::uint32_t mask;
  TriggerQuery triggers;
  std::vector<SweepHit>& hits;
  AllSweep(std::uint32_t m, TriggerQuery t, std::vector<SweepHit>& out) : mask(m), triggers(t), hits(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryMayHit(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = PhysicsWorld::Impl::resolve(r.m_hitCollisionObject, child);
    if (!accepts(cs, mask, triggers)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    for (SweepHit& h : hits) {
      // A collider can be hit more than once, for example on several triangles of a mesh, and the
      // nearest hit is kept.
      if (h.cs == cs) {
        if (r.m_hitFraction < h.fraction) h = {cs, float(r.m_hitFraction), r.m_hitPointLocal, n};
        return m_closestHitFraction;
      }
    }
    hits.push_back({cs, float(r.m_hitFraction), r.m_hitPointLocal, n});
    return m_closestHitFraction;
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  std::uint32_t mask;
  TriggerQuery triggers;
  std::vector<ColliderState*>& found;
  Overlaps(const btCollisionObject* s, std::uint32_t m, TriggerQuery t, std::vector<ColliderState*>& out)
      : self(s), mask(m), triggers(t), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryMayHit(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    // Bullet also reports shapes that are close but apart, with a positive distance. Touching and
    // overlapping ones count.
    if (cp.getDistance() > 0) return 0;
    // Bullet may pass the probe as either object, and both the other object and its child index
    // must come from the opposite side.
    const bool selfIs0 = w0->getCollisionObject() == self;
    ColliderState* cs = PhysicsWorld::Impl::resolve(selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject(),
                                                     selfIs0 ? i1 : i0);
    if (!accepts(cs, mask, triggers)) return 0;
    if (std::find(found.begin(), found.end(), cs) == found.end()) found.push_back(cs);
    return 0;
  }
};

// Longest useful ray from `origin`: to the far corner of everything in the world.
float clipDistance(btBroadphaseInterface& bp, Vec3 origin, float maxDistance) {
  // A finite limit is used as it stands. Otherwise the farther bound is taken on each axis: from
  // the origin, bounds (-3, 0, -4) to (1, 2, 4) give (3, 2, 4), whose length of about 5.4 plus 1
  // is the distance.
  if (maxDistance < PhysicsWorld::kInfinity * 0.5f) return maxDistance;
  btVector3 lo, hi;
  bp.getBroadphaseAabb(lo, hi);
  const Vec3 far = glm::max(glm::abs(origin - fromBt(lo)), glm::abs(origin - fromBt(hi)));
  if (!std::isfinite(far.x) || !std::isfinite(far.y) || !std::isfinite(far.z)) return 1e6f;
  return glm::length(far) + 1.0f;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           TriggerQuery triggers) {
  hit = RaycastHit{};
  // Brings in colliders that were added or changed in structure. Transforms moved since the last
  // step are not copied here, so those colliders are found at the pose Bullet already has.
  flushStructure();
  const Vec3 dir = math::normalizeSafe(direction);
  // No usable direction or no length gives no hit, and hit has been reset by then.
  if (dir == Vec3(0) || maxDistance <= 0) return false;
  const float len = clipDistance(impl_->broadphase, origin, maxDistance);
  // Cast in growing segments so that far colliders are not tested once a near one is hit.
  float near = 0.0f;
  float segment = 16.0f;
  ClosestRay cb(layerMask, triggers);
  float segStart = 0, segLen = 0;
  // The segments are 16, 64, 256 and so on in length. A ray of 100 is cast from 0 to 16, from 16
  // to 80 and from 80 to 100, and it stops after the first segment with a hit.
  while (near < len) {
    const float far = std::min(len, near + segment);
    // The fraction is relative to the current segment, so it starts at 1 for each.
    cb.m_closestHitFraction = 1.0f;
    const btVector3 from = toBt(origin + dir * near), to = toBt(origin + dir * far);
    cb.setSegment(from, to);
    impl_->world.rayTest(from, to, cb);
    if (cb.best) {
      segStart = near;
      segLen = far - near;
      break;
    }
    near = far;
    segment *= 4.0f;
  }
  if (!cb.best) return false;
  hit.collider = cb.best->collider;
  // Turns the fraction of the segment into a distance from the origin: halfway along the segment
  // from 16 to 80 is 16 + 0.5 * 64 = 48.
  hit.distance = segStart + float(cb.m_closestHitFraction) * segLen;
  hit.point = origin + dir * hit.distance;
  hit.normal = math::normalizeSafe(fromBt(cb.normal));
  return true;
}

bool PhysicsWorld::raycastFromScreen(Vec2 pixel, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  // Cleared here as well, so hit is empty even when there is no main camera.
  hit = RaycastHit{};
  Camera* cam = Runtime::hasCurrent() ? Camera::main() : nullptr;
  if (!cam) return false;
  return raycast(cam->screenPointToRay(pixel), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::boxCastAll(Vec3 center, Vec3 halfExtents, Vec3 direction, Quat orientation,
                                                 float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
  std::vector<RaycastHit> out;
  boxCastAll(out, center, halfExtents, direction, orientation, maxDistance, layerMask, triggers);
  return out;
}

void PhysicsWorld::boxCastAll(std::vector<RaycastHit>& out, Vec3 center, Vec3 halfExtents, Vec3 direction,
                              Quat orientation, float maxDistance, std::uint32_t layerMask, TriggerQuery triggers) {
  // Clearing keeps the vector's memory, so a caller that passes the same one again saves
  // allocations.
  out.clear();
  flushStructure();
  // Negative half extents are turned positive, and a flat box gets a small thickness.
  const Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  btBoxShape box(toBt(half));
  // The margin must not exceed the thinnest half extent: a half height of 0.02 gives a margin of
  // 0.02 instead of 0.04.
  box.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z))));
  const btTransform start = pose(center, orientation);
  // Colliders the box starts inside.
  thread_local std::vector<ColliderState*> inside;
  inside.clear();
  {
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(start);
    Overlaps cb(&probe, layerMask, triggers, inside);
    impl_->world.contactTest(&probe, cb);
  }
  thread_local std::vector<SweepHit> hits;
  hits.clear();
  const Vec3 dir = math::normalizeSafe(direction);
  // Stays 0 without a direction or distance, and the result is then just what the box overlaps at
  // its start.
  float len = 0;
  if (dir != Vec3(0) && maxDistance > 0) {
    len = clipDistance(impl_->broadphase, center, maxDistance);
    AllSweep cb(layerMask, triggers, hits);
    impl_->world.convexSweepTest(&box, start, pose(center + dir * len, orientation), cb, 0);
  }
  for (ColliderState* cs : inside) {
    RaycastHit h;
    h.collider = cs->collider;
    // Here the collider alone is filled in, since there is no point of impact. The other fields
    // keep their defaults.
    out.push_back(h);
  }
  for (const SweepHit& s : hits) {
    // The sweep can report colliders the box started in as well, and these are in the result
    // already.
    if (std::find(inside.begin(), inside.end(), s.cs) != inside.end()) continue;
    RaycastHit h;
    h.collider = s.cs->collider;
    h.distance = s.fraction * len;
    h.point = fromBt(s.point);
    h.normal = math::normalizeSafe(fromBt(s.normal));
    out.push_back(h);
  }
  // Hits at equal distance are ordered by instance id, so the result does not depend on the order
  // in which Bullet found them.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->instanceId() < b.collider->instanceId();
  });
}

// Tests a shape at one pose without adding it to the world. Sorting by id makes the order of the
// result independent of Bullet's.
static std::vector<Collider*> overlapWith(PhysicsWorld::Impl& im, btCollisionShape& shape, const btTransform& at,
                                          std::uint32_t mask, TriggerQuery triggers) {
  std::vector<ColliderState*> found;
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(at);
  Overlaps cb(&probe, mask, triggers, found);
  im.world.contactTest(&probe, cb);
  std::sort(found.begin(), found.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (ColliderState* cs : found) out.push_back(cs->collider);
  return out;
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::uint32_t layerMask,
                                                TriggerQuery triggers) {
  flushStructure();
  const Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  btBoxShape box(toBt(half));
  box.setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z))));
  return overlapWith(*impl_, box, pose(center, orientation), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                   TriggerQuery triggers) {
  flushStructure();
  // A zero or negative radius is raised to a tiny sphere, which then acts much like a point.
  btSphereShape sphere(std::max(radius, 1e-4f));
  return overlapWith(*impl_, sphere, pose(center, math::identity()), layerMask, triggers);
}

// ---- character controller -----------------------------------------------------------------------

namespace {

// Whether a controller's queries need to test a world object at all. Its own capsule, triggers and
// objects on layers it ignores are left out before the narrow phase: sweeping the capsule against
// itself would otherwise cost a full penetration solve every sweep.
bool controllerMayHit(const btCollisionObject* o, const ColliderState* self, const PhysicsWorld* world) {
  if (o->getUserIndex() == 0) return false;
  if (o->getUserIndex() != kUserCollider) return true;
  const auto* cs = static_cast<const ColliderState*>(o->getUserPointer());
  if (cs == self || cs->trigger || cs->owner == self->owner) return false;
  return world->layersCollide(cs->collider->gameObject().layer(), self->collider->gameObject().layer());
}

// Closest blocking hit of a controller's sweep, ignoring its own body and surfaces it moves away from.
struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
  const ColliderState* self;
  const PhysicsWorld* world;
  btVector3 dir;
  ColliderState* hitState = nullptr;
  // Normalizing needs from and to to differ. The sweep in moveController returns early for very
  // short moves, so they do.
  ControllerSweep(const ColliderState* s, const PhysicsWorld* w, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(s), world(w), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return controllerMayHit(static_cast<btCollisionObject*>(proxy->m_clientObject), self, world);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = PhysicsWorld::Impl::resolve(r.m_hitCollisionObject, child);
    // controllerMayHit lets whole bodies through unexamined, so owner, trigger and layer are
    // tested again for the child that was hit.
    if (!cs || cs == self || cs->trigger || cs->owner == self->owner) return m_closestHitFraction;
    if (!world->layersCollide(cs->collider->gameObject().layer(), self->collider->gameObject().layer()))
      return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The normal points away from the surface, so a move straight into it gives -1 and one along
    // it gives 0. Without this test a capsule touching a wall could not slide along it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;  // moving away from or along it
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    hitState = cs;
    m_closestHitFraction = r.m_hitFraction;
    m_hitNormalWorld = n;
    m_hitPointWorld = r.m_hitPointLocal;
    m_hitCollisionObject = r.m_hitCollisionObject;
    return r.m_hitFraction;
  }
};

// Pushes a controller out of what it overlaps.
struct Penetration : btCollisionWorld::ContactResultCallback {
  const ColliderState* self;
  const PhysicsWorld* world;
  btVector3 push{0, 0, 0};
  Penetration(const ColliderState* s, const PhysicsWorld* w) : self(s), world(w) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return controllerMayHit(static_cast<btCollisionObject*>(proxy->m_clientObject), self, world);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    const float d = float(cp.getDistance());
    // Overlaps have a negative distance. Those shallower than 0.0001 are ignored, so resting
    // contact does not cause jitter.
    if (d >= -1e-4f) return 0;
    const bool selfIs0 = w0->getCollisionObject() == self->object.get();
    ColliderState* cs = PhysicsWorld::Impl::resolve(selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject(),
                                                     selfIs0 ? i1 : i0);
    if (!cs || cs == self || cs->trigger || cs->owner == self->owner) return 0;
    if (!world->layersCollide(cs->collider->gameObject().layer(), self->collider->gameObject().layer())) return 0;
    // Bullet's normal points from the second object to the first, so it is turned round when the
    // controller is the second.
    const btVector3 towardSelf = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    // The contacts add up: a depth of 0.05 under an upward normal adds (0, 0.05, 0).
    push += towardSelf * (-d);
    return 0;
  }
};

}  // namespace

// Moves a controller's capsule by sweeping it through the world: first out of any overlap, then
// the horizontal part, then the vertical part. pos carries the capsule's centre through these
// stages, and the transform is written once at the end. The result tells on which sides something
// was hit.
unsigned PhysicsWorld::moveController(CharacterController& cc, Vec3 displacement) {
  flushStructure();
  ColliderState* cs = cc.state_;
  // A controller that is not registered or not placed does not move and reports no contact.
  if (!cs || !cs->object) return kCollidedNone;
  auto* capsule = static_cast<btConvexShape*>(cs->shape.get());
  Vec3 start;
  Quat rot;
  shapePose(*cs, start, rot);
  Vec3 pos = start;
  const float skin = std::max(cc.skinWidth, 1e-4f);
  // The least upward part of a normal that counts as ground. A slope limit of 45 degrees gives
  // about 0.707.
  const float walkable = std::cos(cc.slopeLimit * math::kDeg2Rad);
  unsigned flags = kCollidedNone;
  btCollisionObject& self = *cs->object;

  auto depenetrate = [&] {
    // Leaving one overlap can cause another, so up to four rounds are made, ending early once the
    // push is shorter than 0.00001.
    for (int k = 0; k < 4; ++k) {
      // contactTest reads the pose from the object itself, so it has to follow pos in each round.
      self.setWorldTransform(pose(pos, math::identity()));
      Penetration pen(cs, this);
      impl_->world.contactTest(&self, pen);
      if (pen.push.length2() < 1e-10f) break;
      // The extra one percent moves the capsule just clear of the surface.
      pos += fromBt(pen.push) * 1.01f;
    }
  };
  auto sweep = [&](Vec3 delta, Vec3& normal) -> float {
    const float len = glm::length(delta);
    // A move too short to have a direction counts as completed.
    if (len < 1e-6f) return 1.0f;
    const Vec3 dir = delta / len;
    const btVector3 from = toBt(pos), to = toBt(pos + dir * (len + skin));
    ControllerSweep cb(cs, this, from, to);
    impl_->world.convexSweepTest(capsule, pose(pos, math::identity()), pose(pos + dir * (len + skin), math::identity()),
                                 cb, 0);
    if (!cb.hitState) {
      pos += delta;
      return 1.0f;
    }
    // The sweep reaches one skin further than asked, and that skin is then held back. For a move
    // of 1 with skin 0.08, a hit at fraction 0.5 gives 0.5 * 1.08 - 0.08 = 0.46. A capsule already
    // within the skin stays put instead of moving back.
    const float travelled = std::max(0.0f, float(cb.m_closestHitFraction) * (len + skin) - skin);
    pos += dir * travelled;
    normal = math::normalizeSafe(fromBt(cb.m_hitNormalWorld));
    return travelled / len;
  };

  // Horizontal part first (sliding, climbing low steps), then the vertical part.
  auto slide = [&](Vec3 remaining, bool mayStep) {
    // Each pass goes as far as the sweep allows and turns the rest along the surface it met. Four
    // passes deal with corners and keep the cost bounded.
    for (int iter = 0; iter < 4; ++iter) {
      Vec3 normal(0);
      const float done = sweep(remaining, normal);
      if (done >= 1.0f) break;
      if (normal.y >= walkable) {
        flags |= kCollidedBelow;
      } else if (normal.y < -0.5f) {
        flags |= kCollidedAbove;
      } else {
        flags |= kCollidedSides;
        // Climb a low obstacle: up by the step offset, across, then back down onto it.
        const Vec3 across = remaining * (1.0f - done);
        if (mayStep && cc.stepOffset > 0 && glm::length(across) > 1e-5f) {
          const Vec3 before = pos;
          Vec3 n(0);
          // A low ceiling may cut this short. The capsule then goes on from the height it reached,
          // and n is not used.
          sweep(Vec3(0, cc.stepOffset, 0), n);
          const float forward = sweep(across, n);
          Vec3 ground(0);
          // Goes down by the height actually gained plus one skin, so the sweep can reach ground
          // at the starting level.
          const float down = sweep(Vec3(0, -(pos.y - before.y) - skin, 0), ground);
          // Landing on the edge counts too: the rounded bottom rides up over it.
          if (forward > 0.0f && down < 1.0f && ground.y > 0.1f && pos.y >= before.y - 1e-4f) {
            flags |= kCollidedBelow;
            // The climb has used up the rest of the move, so the slide ends here.
            break;
          }
          // The climb failed, so the capsule returns to the wall and slides along it instead.
          pos = before;
        }
      }
      remaining *= (1.0f - done);
      const float flat = glm::length(Vec2(remaining.x, remaining.z));
      // Takes away the part that points into the surface. On a normal of (-0.6, 0.8, 0), a rest of
      // (1, 0, 0) becomes (0.64, 0.48, 0).
      remaining -= normal * glm::dot(remaining, normal);
      // Walking up ground keeps the horizontal speed.
      const float flatAfter = glm::length(Vec2(remaining.x, remaining.z));
      // In that example the horizontal length fell from 1 to 0.64, so the rest is scaled up to (1,
      // 0.75, 0). The test of flatAfter avoids a division by zero.
      if (mayStep && normal.y >= walkable && flatAfter > 1e-6f) remaining *= flat / flatAfter;
      if (glm::length(remaining) < 1e-5f) break;
    }
  };
  depenetrate();
  slide(Vec3(displacement.x, 0, displacement.z), true);
  // The vertical part may neither climb steps nor regain horizontal speed.
  slide(Vec3(0, displacement.y, 0), false);
  self.setWorldTransform(pose(pos, math::identity()));
  // Bullet has the new pose already. Recording it here lets syncIn skip the capsule if the
  // transform gives the same pose.
  cs->lastPos = pos;
  cs->lastRot = math::identity();
  Transform& t = cc.transform();
  // pos is the centre of the capsule and not the object's origin, so the transform is moved by the
  // difference.
  t.setPosition(t.position() + (pos - start));
  return flags;
}

}  // namespace dw
