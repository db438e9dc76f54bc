/*
 * Moves objects into and out of each other and checks which enter and exit calls their components
 * get, in what order and how often. Recorders append a line for each call to one shared log, so
 * comparing the log also checks the order between objects. The first part runs one scenario over a
 * table of body kinds. The rest covers delivery itself: child colliders, and objects destroyed,
 * disabled or resized between or during calls.
 */
#include <algorithm>

#include "tests/engine/physics/physics_test_util.h"

namespace dw::test {
namespace {

// Dynamic and Kinematic get a Rigidbody and Controller a CharacterController. The last two have a
// bare collider, and differ only in whether the transform is moved.
enum class Mover { Dynamic, Kinematic, Controller, MovedByTransform, StillStatic };

struct PairCase {
  const char* name;
  Mover mover;
  bool moverTrigger;
  bool targetTrigger;
  const char* expect;  // "collision", "trigger" or "" (nothing)
};

class ContactEventsTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A mover goes from x = -3 into a unit box at the origin and back out; both sides record.
TEST_P(ContactEventsTest, EnterThenExitOnBothSides) {
  const PairCase& c = GetParam();
  BoxCollider* target = box("Target", Vec3(0), Vec3(1), c.targetTrigger);
  recorder(&target->gameObject(), "target");
  // The still case has to start inside the target, as nothing will bring it there.
  GameObject* m = object("Mover", c.mover == Mover::StillStatic ? Vec3(0) : Vec3(-3, 0, 0));
  recorder(m, "mover");
  Rigidbody* rb = nullptr;
  CharacterController* cc = nullptr;
  if (c.mover == Mover::Controller) {
    cc = m->addComponent<CharacterController>();
    cc->radius = 0.5f;
    cc->height = 1.0f;
    cc->isTrigger = c.moverTrigger;
  } else {
    auto* s = m->addComponent<SphereCollider>();
    s->isTrigger = c.moverTrigger;
  }
  if (c.mover == Mover::Dynamic || c.mover == Mover::Kinematic) {
    rb = m->addComponent<Rigidbody>();
    // Without this a dynamic mover would fall past the target before reaching it.
    rb->useGravity = false;
    rb->isKinematic = c.mover == Mover::Kinematic;
  }
  // Advances the mover by one frame in the way its kind is moved. At 5 units a second the step is
  // 0.1, the same distance for all kinds that move. The dynamic velocity is set each time because
  // a collision changes it.
  auto drive = [&](float vx) {
    const Vec3 step(vx * 0.02f, 0, 0);
    switch (c.mover) {
      case Mover::Dynamic: rb->setVelocity(Vec3(vx, 0, 0)); break;
      case Mover::Controller: cc->move(step); break;
      case Mover::Kinematic:
      case Mover::MovedByTransform: m->transform().translate(step, Space::World); break;
      case Mover::StillStatic: break;
    }
    frame();
  };
  // 30 steps of 0.1 would bring the centre from -3 to 0; a solid mover that gets blocked stops
  // near -1, where its radius of 0.5 meets the box's side. The 45 steps back are more than the way
  // in, so contact is surely lost.
  for (int i = 0; i < 30; ++i) drive(5.0f);
  for (int i = 0; i < 45; ++i) drive(-5.0f);

  std::vector<std::string> expected;
  const std::string kind = c.expect;
  if (!kind.empty()) {
    // The target was created first, so it hears first.
    expected = {"target:" + kind + "Enter:Mover", "mover:" + kind + "Enter:Target", "target:" + kind + "Exit:Mover",
                "mover:" + kind + "Exit:Target"};
  }
  // Comparing the whole log also proves that a contact lasting many frames is entered only once,
  // and that rows with no expected kind stay silent.
  EXPECT_EQ(log, expected);
}

// A trigger on either side turns the contact into a trigger event. A solid collider moved by its
// transform alone gets nothing from a solid target, but does get trigger events. The row's name
// becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    BodyKinds, ContactEventsTest,
    ::testing::Values(PairCase{"DynamicSolid", Mover::Dynamic, false, false, "collision"},
                      PairCase{"DynamicIntoTrigger", Mover::Dynamic, false, true, "trigger"},
                      PairCase{"DynamicTrigger", Mover::Dynamic, true, false, "trigger"},
                      PairCase{"KinematicSolid", Mover::Kinematic, false, false, "collision"},
                      PairCase{"KinematicIntoTrigger", Mover::Kinematic, false, true, "trigger"},
                      PairCase{"KinematicTrigger", Mover::Kinematic, true, false, "trigger"},
                      PairCase{"ControllerSolid", Mover::Controller, false, false, "collision"},
                      PairCase{"ControllerIntoTrigger", Mover::Controller, false, true, "trigger"},
                      PairCase{"TransformSolid", Mover::MovedByTransform, false, false, ""},
                      PairCase{"TransformIntoTrigger", Mover::MovedByTransform, false, true, "trigger"},
                      PairCase{"TransformTrigger", Mover::MovedByTransform, true, false, "trigger"},
                      PairCase{"OverlapWithoutMotionIsSilent", Mover::StillStatic, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

using ContactDeliveryTest = PhysicsTest;

TEST_F(ContactDeliveryTest, EachComponentOnceInOrderAndBodyObjectGetsChildContacts) {
  BoxCollider* end = box("end", Vec3(0, 0, 2), Vec3(4, 4, 1));
  end->gameObject().setTag("Barrier");
  GameObject* dog = object("Dog");
  auto* rb = dog->addComponent<Rigidbody>();
  rb->useGravity = false;
  // The nose touches off-centre, at x = 0.5, which would otherwise turn the dog and could bring
  // its capsule against the wall.
  rb->setFreezeRotation(true);
  dog->addComponent<CapsuleCollider>()->radius = 0.3f;
  recorder(dog, "first");
  recorder(dog, "second");
  // The nose sticks out in front, so it is what touches.
  GameObject* nose = object("Nose", Vec3(0.5f, 0, 0.5f), dog);
  // The nose reaches z = 0.5 + 0.25 = 0.75 and the capsule only 0.3, so the nose is stopped by the
  // wall's face at 1.5 first. The child hears of it first, then the body's object, its components
  // in the order they were added.
  nose->addComponent<SphereCollider>()->radius = 0.25f;
  recorder(nose, "nose");
  for (int i = 0; i < 40; ++i) {
    rb->setVelocity(Vec3(0, 0, 4));
    frame();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"nose:collisionEnter:end", "first:collisionEnter:end",
                                           "second:collisionEnter:end"}));
}

class SelfDestroyer : public ContactRecorder {
 public:
  bool immediate = false;
  void onCollisionEnter(const Collision& c) override {
    // Logged before destroying: with destroyImmediate() this component may be gone when the call
    // returns, and its label and log with it.
    ContactRecorder::onCollisionEnter(c);
    if (immediate) scene().destroyImmediate(&gameObject());
    else scene().destroy(&gameObject());
  }
};

// The dog's front and the wall's face are both at z = 0.5, so contact comes at the start. The wall
// must still get its exit, naming an object that has been destroyed, while the dog gets none.
TEST_F(ContactDeliveryTest, DestroyingOwnObjectInHandlerStillSendsExitToTheOtherSide) {
  for (bool immediate : {false, true}) {
    log.clear();
    BoxCollider* wall = box("Wall", Vec3(0, 0, 1), Vec3(4, 4, 1));
    recorder(&wall->gameObject(), "wall");
    GameObject* dog = object("Dog");
    auto* rb = dog->addComponent<Rigidbody>();
    rb->useGravity = false;
    rb->setVelocity(Vec3(0, 0, 5));
    dog->addComponent<SphereCollider>();
    auto* d = dog->addComponent<SelfDestroyer>();
    d->label = "dog";
    d->log = &log;
    d->immediate = immediate;
    frame(20);
    EXPECT_EQ(log, (std::vector<std::string>{"wall:collisionEnter:Dog", "dog:collisionEnter:Wall", "wall:collisionExit:Dog"}))
        << (immediate ? "immediate" : "deferred");
    rt.scene().destroy(&wall->gameObject());
    // Lets the deferred destroy of the wall happen, so the second round starts without it.
    frame();
  }
}

class GoalTrigger : public ContactRecorder {
 public:
  void onTriggerEnter(Collider& other) override {
    ContactRecorder::onTriggerEnter(other);
    getComponent<BoxCollider>()->setEnabled(false);  // report one entry only
  }
};

// The man has two colliders, the capsule and the controller, so the goal can be entered twice. The
// first entry disables the goal inside its handler, and a second one must then not be delivered.
TEST_F(ContactDeliveryTest, EventsForAColliderDisabledEarlierInTheDeliveryAreDropped) {
  BoxCollider* goal = box("Goal", Vec3(0, 0, 2), Vec3(2, 2, 1), true);
  auto* g = goal->gameObject().addComponent<GoalTrigger>();
  g->label = "goal";
  g->log = &log;
  GameObject* man = object("Man");
  auto* rb = man->addComponent<Rigidbody>();
  rb->isKinematic = true;
  man->addComponent<CapsuleCollider>()->radius = 0.3f;
  auto* cc = man->addComponent<CharacterController>();
  cc->radius = 0.3f;
  for (int i = 0; i < 60; ++i) {
    cc->move(Vec3(0, 0, 0.05f));
    frame();
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "goal:triggerEnter:Man"), 1);
  // The disabled goal sends its exit with the next delivery; nothing enters again.
  EXPECT_EQ(log.back(), "goal:triggerExit:Man");
  EXPECT_EQ(std::count(log.begin(), log.end(), "goal:triggerExit:Man"), 1);
}

TEST_F(ContactDeliveryTest, HandlersRunOnDisabledComponents) {
  box("Zone", Vec3(0), Vec3(2), true);
  GameObject* dog = object("Dog", Vec3(-3, 0, 0));
  dog->addComponent<SphereCollider>();
  auto* rb = dog->addComponent<Rigidbody>();
  rb->isKinematic = true;
  // Disabled before the dog moves, so the entry logged below can only have reached a disabled
  // component.
  recorder(dog, "dog")->setEnabled(false);
  for (int i = 0; i < 20; ++i) {
    dog->transform().translate(Vec3(0.2f, 0, 0), Space::World);
    frame();
  }
  // The 20 steps of 0.2 end at x = 1, still overlapping the zone, hence no exit.
  EXPECT_EQ(log, (std::vector<std::string>{"dog:triggerEnter:Zone"}));
}

TEST_F(ContactDeliveryTest, DisablingOrResizingAtRunTime) {
  GameObject* dog = object("Dog");
  auto* rb = dog->addComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* capsule = dog->addComponent<CapsuleCollider>();
  capsule->radius = 0.2f;
  capsule->height = 1.0f;
  recorder(dog, "dog");
  BoxCollider* victory = box("Victory", Vec3(0, 0, 1), Vec3(1, 1, 1), true);
  frame(3);
  EXPECT_TRUE(log.empty());
  capsule->radius = 0.6f;  // now reaches z = 0.6 > 0.5
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"dog:triggerEnter:Victory"}));
  victory->setEnabled(false);
  RaycastHit hit;
  // Cast before the next frame, to show that the collider goes at once while its exit event waits
  // for the step. Triggers have to be included: otherwise the ray would pass through the zone even
  // if it were still there.
  ASSERT_TRUE(world->raycast(Vec3(0, 0, 5), Vec3(0, 0, -1), hit, PhysicsWorld::kInfinity, Layers::kAll,
                             TriggerQuery::Collide));
  EXPECT_EQ(hit.collider, capsule) << "a disabled collider leaves the world at once";
  frame();
  EXPECT_EQ(log.back(), "dog:triggerExit:Victory");
  // Nothing has moved, yet enabling the collider again counts as a new entry.
  victory->setEnabled(true);
  frame();
  EXPECT_EQ(log.back(), "dog:triggerEnter:Victory");
  rt.scene().destroy(&victory->gameObject());
  frame(2);
  EXPECT_EQ(log.back(), "dog:triggerExit:Victory");
  // Enter, exit, enter, exit: destroying the zone ends the contact just as disabling it does, and
  // neither is reported twice.
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ContactDeliveryTest, ChildColliderFollowsItsObjectEvenWhenOnlyTheChildMoves) {
  GameObject* dog = object("Dog");
  auto* rb = dog->addComponent<Rigidbody>();
  rb->useGravity = false;
  dog->addComponent<BoxCollider>()->size = Vec3(0.5f);
  GameObject* jointObj = object("Body", Vec3(0), dog);
  jointObj->addComponent<SphereCollider>()->radius = 0.2f;
  recorder(dog, "dog");
  box("Bar", Vec3(0, 2, 0), Vec3(4, 0.2f, 4), true);
  frame(3);
  EXPECT_TRUE(log.empty());
  // An animation lifts the joint; the body stays.
  for (int i = 0; i < 10; ++i) {
    // The bar's underside is at y = 1.9, so the sphere of radius 0.2 first overlaps it on the
    // ninth step, at 1.8. It ends at 2.0, still inside, so there is an entry and no exit.
    jointObj->transform().setLocalPosition(Vec3(0, 0.2f * float(i + 1), 0));
    frame();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"dog:triggerEnter:Bar"}));
  // The body itself must not be dragged along by its child's motion.
  EXPECT_NEAR(dog->transform().position().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace dw::test
