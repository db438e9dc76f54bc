/*
 * Steps a physics world frame by frame and checks where rigid bodies and character controllers end
 * up. Each test places its objects, then alternates a push (a velocity, a transform change or a
 * controller move) with one frame, since the push takes effect in the simulation only when the
 * world steps. A frame is 0.02 s, so the expected distances follow from the number of loops. The
 * last test builds its own runtime and compares whole runs with each other.
 */
#include "tests/engine/physics/physics_test_util.h"

namespace dw::test {
namespace {

using BodiesTest = PhysicsTest;

// The floor's top is at y = -0.5 + 0.5 = 0, so a unit crate rests with its centre at 0.5. The 150
// frames are 3 s, which leaves time to settle after the drop of 2.5.
TEST_F(BodiesTest, DynamicBodyFallsOntoTheFloorAndWritesItsTransform) {
  box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  GameObject* crate = object("Crate", Vec3(0, 3, 0));
  crate->addComponent<BoxCollider>();
  crate->addComponent<Rigidbody>();
  frame(150);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(crate->getComponent<Rigidbody>()->velocity()), 0.0f, 0.05f);
}

TEST_F(BodiesTest, VelocityDrivesDynamicBodiesAndNeverKinematicOnes) {
  GameObject* dyn = object("Dynamic");
  auto* d = dyn->addComponent<Rigidbody>();
  d->useGravity = false;
  dyn->addComponent<SphereCollider>();
  GameObject* kin = object("Kinematic", Vec3(5, 0, 0));
  auto* k = kin->addComponent<Rigidbody>();
  k->isKinematic = true;
  kin->addComponent<SphereCollider>();
  // The velocity is set again before each step, so the distance is simply 50 * 0.02 s * 2 = 2.
  for (int i = 0; i < 50; ++i) {
    d->setVelocity(Vec3(0, 0, 2));
    k->setVelocity(Vec3(0, 0, 2));
    frame();
  }
  EXPECT_NEAR(dyn->transform().position().z, 2.0f, 1e-3f);
  // Compared exactly: a velocity set on a kinematic body must not move it even by a rounding
  // error.
  EXPECT_EQ(kin->transform().position(), Vec3(5, 0, 0));
  // A kinematic body follows its transform.
  kin->transform().setPosition(Vec3(5, 0, 3));
  frame();
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(5, 0, 10), Vec3(0, 0, -1), hit));
  EXPECT_EQ(&hit.gameObject(), kin);
  // The ray starts at z = 10 and the sphere, of radius 0.5, now has its centre at z = 3, so its
  // near side is at 3.5 and the distance 6.5. A world still holding the old place would give 9.5.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

// Gravity stays on and a spin is set every frame, so only the freezes can hold height and
// rotation. The free axis shows that the body isn't simply asleep: 20 * 0.02 s * 1 = 0.4 along x.
TEST_F(BodiesTest, FrozenAxesStayPut) {
  GameObject* o = object("Dog", Vec3(0, 5, 0));
  auto* rb = o->addComponent<Rigidbody>();
  rb->freezePositionY = true;
  rb->setFreezeRotation(true);
  o->addComponent<BoxCollider>();
  for (int i = 0; i < 20; ++i) {
    rb->setVelocity(Vec3(1, 0, 0));
    rb->setAngularVelocity(Vec3(0, 3, 0));
    frame();
  }
  EXPECT_NEAR(o->transform().position().y, 5.0f, 1e-5f);
  EXPECT_GT(o->transform().position().x, 0.3f);
  EXPECT_NEAR(math::angleBetween(o->transform().rotation(), math::identity()), 0.0f, 1e-3f);
}

// The box's front face starts at x = -1.5 and the ball's near side at -0.5, so they meet after
// about 20 of the 40 steps, and the rest of the way pushes the ball. A step of 0.05 in 0.02 s is
// the velocity of 2.5 expected at the end.
TEST_F(BodiesTest, KinematicBodyPushesADynamicOne) {
  GameObject* pusher = object("Pusher", Vec3(-2, 0, 0));
  auto* pusherBody = pusher->addComponent<Rigidbody>();
  pusherBody->isKinematic = true;
  pusher->addComponent<BoxCollider>();
  GameObject* ball = object("Ball");
  ball->addComponent<Rigidbody>()->useGravity = false;
  ball->addComponent<SphereCollider>();
  for (int i = 0; i < 40; ++i) {
    pusher->transform().translate(Vec3(0.05f, 0, 0), Space::World);
    frame();
  }
  EXPECT_GT(ball->transform().position().x, 0.3f);
  // Moved by its transform, it has the velocity of its move (what it hands on to what it pushes or carries).
  EXPECT_NEAR(pusherBody->velocity().x, 2.5f, 1e-3f);
}

TEST_F(BodiesTest, ControllerSlidesAlongAWallAndStopsAtAnObstacle) {
  box("Wall", Vec3(0, 1, 1.5f), Vec3(20, 2, 1));     // face at z = 1
  box("Block", Vec3(4, 1, 0), Vec3(1, 2, 4));        // face at x = 3.5
  GameObject* man = object("Man", Vec3(0, 1, 0));
  auto* cc = man->addComponent<CharacterController>();
  cc->radius = 0.4f;
  cc->height = 1.8f;
  cc->stepOffset = 0;
  unsigned flags = 0;
  for (int i = 0; i < 60; ++i) {
    // Overwritten each time, so the checks see the flags of the last move, when the controller is
    // still pressing into the wall and the block. The 60 moves ask for 6 along x, well beyond the
    // 3.1 there is room for.
    flags = cc->move(Vec3(0.1f, 0, 0.1f));  // diagonally into the wall
    frame();
  }
  const Vec3 p = man->transform().position();
  EXPECT_NEAR(p.z, 1.0f - 0.4f - cc->skinWidth, 0.01f);
  EXPECT_NEAR(p.x, 3.5f - 0.4f - cc->skinWidth, 0.01f);
  EXPECT_NE(flags & kCollidedSides, 0u);
  // There is no floor and no downward motion here, so touching sides alone must not count as
  // standing.
  EXPECT_FALSE(cc->isGrounded());
}

TEST_F(BodiesTest, AControllersCentreTurnsWithItsHeading) {
  // A capsule set 0.3 ahead of its object's origin stops with the origin 0.3 + radius short of the
  // wall it faces, whichever way the object faces.
  struct Case {
    const char* name;
    float yaw;
    Vec3 step;
    Vec3 wall;  // a wall's centre; its near face is 1.5 from the start
  };
  const Case cases[] = {
      {"facing +z", 0, Vec3(0, 0, 0.05f), Vec3(0, 1, 2)},
      {"facing +x", 90, Vec3(0.05f, 0, 0), Vec3(2, 1, 0)},
      {"facing -x", 270, Vec3(-0.05f, 0, 0), Vec3(-2, 1, 0)},
  };
  for (const Case& c : cases) {
    GameObject* wall = &box("Wall", c.wall, Vec3(1, 2, 1))->gameObject();
    GameObject* dog = object("Dog", Vec3(0, 1, 0));
    dog->transform().setEulerAngles(Vec3(0, c.yaw, 0));
    auto* cc = dog->addComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 0.8f;
    cc->center = Vec3(0, 0, 0.3f);
    cc->stepOffset = 0;
    for (int i = 0; i < 60; ++i) {
      cc->move(c.step);
      frame();
    }
    const float travelled = glm::length(dog->transform().position() - Vec3(0, 1, 0));
    // 1.5 - 0.3 - 0.3 leaves 0.9, less the skin. If the centre didn't turn with the object, the
    // cases along x would stop at 1.2 instead, as the offset would still point along z.
    EXPECT_NEAR(travelled, 1.5f - 0.3f - 0.3f - cc->skinWidth, 0.01f) << c.name;
    rt.scene().destroy(wall);
    rt.scene().destroy(dog);
    // Carries out the two destroys, so the next case doesn't run into this one's wall.
    frame();
  }
}

TEST_F(BodiesTest, ControllerIsGroundedAndClimbsLowSteps) {
  box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  box("Step", Vec3(2, 0.1f, 0), Vec3(1, 0.2f, 4));  // top at 0.2
  GameObject* man = object("Man", Vec3(0, 1, 0));
  auto* cc = man->addComponent<CharacterController>();
  cc->radius = 0.3f;
  cc->height = 2.0f;
  cc->stepOffset = 0.3f;
  // With a height of 2 and the centre at y = 1 the feet start on the ground, so pressing down must
  // leave the height unchanged.
  for (int i = 0; i < 40; ++i) {
    cc->move(Vec3(0, -0.1f, 0));
    frame();
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(man->transform().position().y, 1.0f, 0.02f);
  // The downward part keeps the controller on the ground as it walks. The step's side is at x =
  // 1.5 and its 0.2 is below the stepOffset of 0.3, so it is climbed and the centre ends at 1.2.
  for (int i = 0; i < 40; ++i) {
    cc->move(Vec3(0.05f, -0.05f, 0));
    frame();
  }
  // Riding over the rounded edge costs a little of the way; it ends on top of the step.
  EXPECT_GT(man->transform().position().x, 1.7f);
  EXPECT_NEAR(man->transform().position().y, 1.2f, 0.03f);
}

// A pile of boxes and balls tumbling onto a floor for 10 s of game time.
std::uint64_t simulate() {
  Runtime rt;
  auto& world = rt.add<PhysicsWorld>(Phase::Physics);
  GameObject* floor = rt.scene().createObject("Floor");
  floor->transform().setLocalPosition(Vec3(0, -0.5f, 0));
  floor->addComponent<BoxCollider>()->size = Vec3(30, 1, 30);
  for (int i = 0; i < 12; ++i) {
    GameObject* o = rt.scene().createObject("Body");
    // Offsets, tilts and masses differ so that the pile topples and makes many contacts. For i = 4
    // the body starts at (0.3, 5.4, 0), tilted by 40 and 28 degrees, with mass 2.
    o->transform().setLocalPosition(Vec3(0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)));
    o->transform().setLocalEulerAngles(Vec3(10.0f * float(i), 7.0f * float(i), 0));
    if (i % 2) o->addComponent<SphereCollider>();
    else o->addComponent<BoxCollider>();
    o->addComponent<Rigidbody>()->mass = 1.0f + float(i % 3);
  }
  for (int i = 0; i < 500; ++i) rt.stepOnce(0.02f);
  return world.stateHash();
}

// The runs are compared with each other and not with a stored hash, so a change to the physics
// settings doesn't break the test; only a difference between runs does.
TEST(PhysicsDeterminism, TenSecondsGiveTheSameStateEveryRun) {
  const std::uint64_t first = simulate();
  EXPECT_EQ(simulate(), first);
  EXPECT_EQ(simulate(), first);
}

}  // namespace
}  // namespace dw::test
