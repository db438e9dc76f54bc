/*
 * Gives each 2D collider its own Box2D body and turns sensor contacts into trigger enter and exit
 * callbacks. A run copies transforms into the bodies, steps, copies simulated bodies back and
 * gathers the overlapping pairs into a sorted list. The dispatch that follows compares that list
 * with the one from the previous delivery, and the differences become events. Callbacks are sent
 * only there, after the step, so handlers may add or remove colliders without touching Box2D in
 * the middle of a step.
 */
#include "engine/physics2d/physics2d_world.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace dw {

// Owned through a unique_ptr, so its address stays fixed when the list grows; the body's user data
// and the collider's state_ both point at it.
struct Collider2DState {
  Collider2D* collider = nullptr;
  std::uint64_t id = 0;
  b2Body* body = nullptr;
  Shape2DKey key{};
  bool dynamic = false;  // moved by the simulation (a dynamic Rigidbody2D on its object)
};

namespace {

// Two overlapping colliders, smaller id first. Ordering and matching use the ids alone, so a pair
// is recognised from one step to the next even if a body was rebuilt in between.
struct OverlapPair {
  std::uint64_t idA = 0, idB = 0;
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  // Set when the enter event was withheld, so that no exit is sent for it later.
  bool dropped = false;
  bool operator<(const OverlapPair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  bool sameKey(const OverlapPair& o) const { return idA == o.idA && idB == o.idB; }
};

struct Event2D {
  bool enter;
  OverlapPair pair;
};

Collider2DState* stateOf(b2Fixture* f) {
  return reinterpret_cast<Collider2DState*>(f->GetBody()->GetUserData().pointer);
}

// Bodies that follow their transforms are dynamic in Box2D (so that they overlap anything) but never
// push each other: only contacts with a simulated body are solved.
struct FollowerContacts : b2ContactListener {
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    // Box2D enables a contact again on each update, so this has to be repeated every step.
    if (!stateOf(contact->GetFixtureA())->dynamic && !stateOf(contact->GetFixtureB())->dynamic)
      contact->SetEnabled(false);
  }
};

Vec2 scaleOf(const Transform& t) {
  const Vec3 s = glm::abs(t.lossyScale());
  return {s.x, s.y};
}

// Angle in radians of the object's x axis in the x-y plane.
float planeAngle(const Transform& t) {
  const Vec3 x = t.rotation() * math::kRight;
  return std::atan2(x.y, x.x);
}

}  // namespace

struct Physics2DWorld::Impl {
  b2World world{b2Vec2(0.0f, -9.81f)};
  FollowerContacts listener;
  std::vector<std::unique_ptr<Collider2DState>> colliders;  // creation order
  std::vector<OverlapPair> touching, current;
  std::vector<Event2D> events;
  std::vector<std::shared_ptr<Object>> keepAlive, delivering;
  std::vector<Component*> targets;
  bool stepped = false;  // the world has taken a step, of steppedBy seconds the last time
  float steppedBy = 0;
};

Physics2DWorld::Physics2DWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.SetContactListener(&impl_->listener);
  // Box2D does not update a contact while both its bodies sleep, which would leave overlaps out of
  // date.
  impl_->world.SetAllowSleeping(false);
}

// Colliders can outlive the world; clearing their pointers keeps their later onDisable or
// destructor from calling into it.
Physics2DWorld::~Physics2DWorld() {
  for (auto& cs : impl_->colliders) {
    cs->collider->world_ = nullptr;
    cs->collider->state_ = nullptr;
  }
}

void Physics2DWorld::setGravity(Vec2 g) { impl_->world.SetGravity(b2Vec2(g.x, g.y)); }

std::size_t Physics2DWorld::colliderCount() const { return impl_->colliders.size(); }

void Physics2DWorld::addCollider(Collider2D& c) {
  // A collider may be reported both by onEnable and by the first-run scan; the second add is
  // ignored.
  if (c.state_) return;
  auto cs = std::make_unique<Collider2DState>();
  cs->collider = &c;
  cs->id = c.instanceId();
  c.world_ = this;
  c.state_ = cs.get();
  impl_->colliders.push_back(std::move(cs));
}

void Physics2DWorld::removeCollider(Collider2D& c) {
  Collider2DState* cs = c.state_;
  if (!cs) return;
  // The next delivery still has to send exits for these pairs through raw pointers, so both
  // colliders and their objects are kept alive until then.
  for (const OverlapPair& p : impl_->touching) {
    if (p.a != &c && p.b != &c) continue;
    for (Collider2D* side : {p.a, p.b}) {
      impl_->keepAlive.push_back(side->shared_from_this());
      impl_->keepAlive.push_back(side->gameObject().shared_from_this());
    }
  }
  if (cs->body) impl_->world.DestroyBody(cs->body);
  c.world_ = nullptr;
  c.state_ = nullptr;
  auto& list = impl_->colliders;
  // Erasing frees the state, so cs must not be used after this.
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == cs; }));
}

void Physics2DWorld::syncIn() {
  for (auto& up : impl_->colliders) {
    Collider2DState& cs = *up;
    const Transform& t = cs.collider->transform();
    const Vec2 scale = scaleOf(t);
    const Shape2DKey key = cs.collider->shapeKey(scale);
    Rigidbody2D* rb = cs.collider->gameObject().getComponent<Rigidbody2D>();
    const bool dynamic = rb && !rb->isKinematic;
    const Vec3 p = t.position();
    const float angle = planeAngle(t);
    // A new or changed shape gets a fresh body, because the fixture is built for one scale and one
    // set of fields.
    if (!cs.body || key != cs.key) {
      if (cs.body) impl_->world.DestroyBody(cs.body);
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(p.x, p.y);
      def.angle = angle;
      def.allowSleep = false;
      def.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
      cs.body = impl_->world.CreateBody(&def);
      cs.collider->addFixture(*cs.body, scale);
      cs.key = key;
    }
    cs.dynamic = dynamic;
    if (dynamic) {
      cs.body->SetGravityScale(rb->gravityScale);
      cs.body->SetLinearVelocity(b2Vec2(rb->velocity.x, rb->velocity.y));
      const b2Vec2 at = cs.body->GetPosition();
      // The body is moved only when the transform's position differs from its own; otherwise it
      // keeps the simulated pose.
      if (at.x != p.x || at.y != p.y) cs.body->SetTransform(b2Vec2(p.x, p.y), angle);
    } else {
      // Followers are put back on their transforms with no motion of their own, which also
      // discards whatever the last step did to them.
      cs.body->SetGravityScale(0.0f);
      cs.body->SetLinearVelocity(b2Vec2(0, 0));
      cs.body->SetAngularVelocity(0.0f);
      cs.body->SetTransform(b2Vec2(p.x, p.y), angle);
    }
  }
}

void Physics2DWorld::writeBack() {
  for (auto& up : impl_->colliders) {
    Collider2DState& cs = *up;
    if (!cs.dynamic || !cs.body) continue;
    Transform& t = cs.collider->transform();
    const b2Vec2 p = cs.body->GetPosition();
    // The simulation knows only x and y, so the object keeps its depth.
    t.setPosition(Vec3(p.x, p.y, t.position().z));
    t.setRotation(math::angleAxis(cs.body->GetAngle() * math::kRad2Deg, Vec3(0, 0, 1)));
    if (Rigidbody2D* rb = cs.collider->gameObject().getComponent<Rigidbody2D>()) {
      const b2Vec2 v = cs.body->GetLinearVelocity();
      rb->velocity = Vec2(v.x, v.y);
    }
  }
}

void Physics2DWorld::gather() {
  Impl& im = *impl_;
  im.current.clear();
  for (b2Contact* c = im.world.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    // Only pairs with at least one trigger count; solid contacts raise no events.
    if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) continue;
    Collider2DState* a = stateOf(c->GetFixtureA());
    Collider2DState* b = stateOf(c->GetFixtureB());
    if (a == b) continue;
    // Ordering by id makes (7, 3) and (3, 7) the same pair. The sort below then serves both the
    // duplicate removal and the merge in deliver().
    if (a->id > b->id) std::swap(a, b);
    im.current.push_back({a->id, b->id, a->collider, b->collider, false});
  }
  std::sort(im.current.begin(), im.current.end());
  im.current.erase(std::unique(im.current.begin(), im.current.end(),
                               [](const OverlapPair& x, const OverlapPair& y) { return x.sameKey(y); }),
                   im.current.end());
}

void Physics2DWorld::run(Runtime& runtime) {
  // Colliders enabled before this world existed could not find it in onEnable, so the first run
  // collects them once.
  if (!scanned_) {
    scanned_ = true;
    for (Component* c : runtime.scene().components()) {
      auto* col = dynamic_cast<Collider2D*>(c);
      if (col && col->isActiveAndEnabled() && col->isAlive()) addCollider(*col);
    }
  }
  // A world without bodies, already stepped by this length (which its next step's warm start reads),
  // would change nothing by stepping: no bodies to move, no contacts to gather.
  Impl& im = *impl_;
  const float dt = runtime.time().fixedDeltaTime;
  // The current list must be empty too, because dispatch still runs after this return and would
  // read leftover pairs as present overlaps.
  if (im.colliders.empty() && im.world.GetBodyCount() == 0 && im.current.empty() && im.stepped &&
      std::memcmp(&im.steppedBy, &dt, sizeof dt) == 0)
    return;
  syncIn();
  im.world.Step(dt, 8, 3);
  im.stepped = true;
  im.steppedBy = dt;
  writeBack();
  gather();
}

void Physics2DWorld::dispatch(Runtime&) { deliver(); }

// Merges two sorted lists. With touching {1-2, 1-3} and current {1-3, 2-3}, it sends exit 1-2,
// nothing for 1-3 and enter 2-3.
void Physics2DWorld::deliver() {
  Impl& im = *impl_;
  im.events.clear();
  std::size_t j = 0;
  for (const OverlapPair& p : im.current) {
    while (j < im.touching.size() && im.touching[j] < p) {
      if (!im.touching[j].dropped) im.events.push_back({false, im.touching[j]});
      ++j;
    }
    const bool was = j < im.touching.size() && im.touching[j].sameKey(p);
    if (was) {
      // The earlier enter was withheld, so a pair that still overlaps gets it now.
      if (im.touching[j].dropped) im.events.push_back({true, p});
      ++j;
    } else {
      im.events.push_back({true, p});
    }
  }
  for (; j < im.touching.size(); ++j) {
    if (!im.touching[j].dropped) im.events.push_back({false, im.touching[j]});
  }
  // Swapped before any handler runs, so that a collider removed by a handler is checked against
  // the new pairs and its references go to keepAlive for the next delivery, while delivering holds
  // those of this one.
  im.touching.swap(im.current);
  im.delivering.swap(im.keepAlive);
  im.keepAlive.clear();

  auto sendTo = [&](Collider2D* self, Collider2D* other, bool enter) {
    // Handlers may change the object's component list, so the loop runs over a copy and skips
    // components destroyed meanwhile.
    im.targets.clear();
    for (const auto& comp : self->gameObject().components()) im.targets.push_back(comp.get());
    for (Component* comp : im.targets) {
      if (comp->isDestroyed()) continue;
      if (enter) comp->onTriggerEnter2D(*other);
      else comp->onTriggerExit2D(*other);
    }
  };
  auto present = [](Collider2D* c) { return c->isAlive() && c->enabled() && c->gameObject().activeInHierarchy(); };
  for (const Event2D& e : im.events) {
    // Only enters need both sides present; exits are sent even to colliders that were disabled or
    // removed.
    if (e.enter && (!present(e.pair.a) || !present(e.pair.b))) {
      // Taken out by an earlier handler: the overlap never began.
      auto it = std::lower_bound(im.touching.begin(), im.touching.end(), e.pair);
      if (it != im.touching.end() && it->sameKey(e.pair)) it->dropped = true;
      continue;
    }
    sendTo(e.pair.a, e.pair.b, e.enter);
    sendTo(e.pair.b, e.pair.a, e.enter);
  }
  im.delivering.clear();
}

}  // namespace dw
