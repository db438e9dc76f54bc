/*
 * Checks what rays, sweeps and overlap queries report, and that they follow changes to colliders
 * which have come to rest. Most cases put unit boxes on an axis, so each expected distance is the
 * box centre less half its size. The two tests on changed colliders build a new runtime for each
 * table row, let it step, change one thing, step once more and then cast a ray where only the
 * changed collider can be. The last two tests need no world: they cover collider validation and
 * the layer name table.
 */
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "tests/engine/physics/physics_test_util.h"

namespace dw::test {
namespace {

using QueriesTest = PhysicsTest;

// No frame runs in this test, so the queries must see colliders, layers and trigger flags that
// were set since the world last stepped.
TEST_F(QueriesTest, RaycastFindsClosestAndHonoursMasksTriggersAndDistance) {
  BoxCollider* near = box("Near", Vec3(0, 0, 3));
  BoxCollider* mid = box("Mid", Vec3(0, 0, 6));
  BoxCollider* far = box("Far", Vec3(0, 0, 400));
  // The trigger lies in front of all the solid boxes, so it is the closest hit whenever triggers
  // are not ignored.
  BoxCollider* zone = box("Zone", Vec3(0, 0, 1.5f), Vec3(1), true);
  const int water = Layers::nameToLayer("Water");
  mid->gameObject().setLayer(water);
  struct Case {
    const char* name;
    float maxDistance;
    std::uint32_t mask;
    TriggerQuery triggers;
    Collider* expected;
    float distance;
  };
  // Unit boxes put each front face half a unit before the centre: 3 - 0.5 = 2.5 for Near, 6 - 0.5
  // = 5.5 for Mid, 1.5 - 0.5 = 1 for Zone. The "too short" ray ends at 2, before Near's face at
  // 2.5.
  const Case cases[] = {
      {"closest", PhysicsWorld::kInfinity, Layers::kDefaultRaycast, TriggerQuery::Ignore, near, 2.5f},
      {"triggers when asked", PhysicsWorld::kInfinity, Layers::kDefaultRaycast, TriggerQuery::Collide, zone, 1.0f},
      {"too short", 2.0f, Layers::kDefaultRaycast, TriggerQuery::Ignore, nullptr, 0},
      {"mask by name", PhysicsWorld::kInfinity, Layers::mask({"Water"}), TriggerQuery::Ignore, mid, 5.5f},
      {"nothing on the mask", PhysicsWorld::kInfinity, Layers::mask({"UI"}), TriggerQuery::Ignore, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose: distances must come back in world units, 2.5 and not
    // 1.25, whatever the length of the vector.
    const bool found = world->raycast(Vec3(0), Vec3(0, 0, 2), hit, c.maxDistance, c.mask, c.triggers);
    EXPECT_EQ(found, c.expected != nullptr) << c.name;
    // On a miss expected is null, so this also checks that the hit names no collider.
    EXPECT_EQ(hit.collider, c.expected) << c.name;
    if (!found) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.name;
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f) << c.name;
  }
  // "Ignore Raycast" is left out by default; unlimited rays reach far objects.
  near->gameObject().setLayer(Layers::kIgnoreRaycast);
  // Mid leaves the Water layer too, so that neither solid box in front of Far can stop the default
  // ray.
  mid->gameObject().setLayer(Layers::kIgnoreRaycast);
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, far);
  // Far's front face is at 400 - 0.5. The tolerance is wider than above because a float is coarser
  // at this distance.
  EXPECT_NEAR(hit.distance, 399.5f, 1e-2f);
  EXPECT_EQ(&hit.gameObject(), &far->gameObject());
}

// A still collider is placed once; every later change to what places it must still move it: its own
// transform, an ancestor's, its centre, a new parent, and a hierarchy deeper than usual.
TEST_F(QueriesTest, StillColliderFollowsEveryChangeToItsPlacement) {
  struct Case {
    const char* name;
    int depth;  // ancestors above the collider's object
    void (*change)(GameObject& self, GameObject& top, BoxCollider& box, GameObject& elsewhere);
    float expectedX;
  };
  // Each change moves the collider from x = 0 to expectedX. With a half width of 0.25 the box at
  // its old place cannot be hit by a ray at the new one, so a stale placement shows up as a miss.
  const Case cases[] = {
      {"own position", 1, [](GameObject& o, GameObject&, BoxCollider&, GameObject&) {
         o.transform().setLocalPosition(Vec3(2, 0, 0));
       }, 2.0f},
      {"ancestor position", 2, [](GameObject&, GameObject& top, BoxCollider&, GameObject&) {
         top.transform().setLocalPosition(Vec3(3, 0, 0));
       }, 3.0f},
      {"ancestor rotation", 1, [](GameObject& o, GameObject& top, BoxCollider&, GameObject&) {
         o.transform().setLocalPosition(Vec3(0, 0, 1));
         // A quarter turn about y carries the local offset (0, 0, 1) to (1, 0, 0).
         top.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
       }, 1.0f},
      {"collider centre", 1, [](GameObject&, GameObject&, BoxCollider& b, GameObject&) { b.center = Vec3(-2, 0, 0); },
       -2.0f},
      {"new parent", 1, [](GameObject& o, GameObject&, BoxCollider&, GameObject& elsewhere) {
         // false keeps the local position of zero, so the object jumps to its new parent at x = 5
         // and does not stay where it was in the world.
         o.setParent(&elsewhere, false);
       }, 5.0f},
      {"new parent that moves later", 1, [](GameObject& o, GameObject&, BoxCollider&, GameObject& elsewhere) {
         o.setParent(&elsewhere, false);
         // The move comes after the change of parent, so the collider must follow Elsewhere to 7
         // and not stop at the 5 it had when they were joined.
         elsewhere.transform().setLocalPosition(Vec3(7, 0, 0));
       }, 7.0f},
      {"ancestor scale", 2, [](GameObject& o, GameObject& top, BoxCollider&, GameObject&) {
         o.transform().setLocalPosition(Vec3(1, 0, 0));
         // The parent's scale stretches the child's offset as well as its shape: 1 * 4 = 4.
         top.transform().setLocalScale(Vec3(4, 1, 1));
       }, 4.0f},
      {"deep hierarchy", 6, [](GameObject&, GameObject& top, BoxCollider&, GameObject&) {
         top.transform().setLocalPosition(Vec3(-3, 0, 0));
       }, -3.0f},
  };
  for (const Case& c : cases) {
    Runtime fresh;
    PhysicsWorld& w = fresh.add<PhysicsWorld>(Phase::Physics);
    GameObject* elsewhere = fresh.scene().createObject("Elsewhere");
    elsewhere->transform().setLocalPosition(Vec3(5, 0, 0));
    GameObject* top = fresh.scene().createObject("Top");
    GameObject* self = top;
    // Each pass hangs a new object under the last one, so self ends up depth levels below top.
    for (int i = 0; i < c.depth; ++i) self = fresh.scene().createObject("Level", self);
    auto* b = self->addComponent<BoxCollider>();
    b->size = Vec3(0.5f);
    // These steps place the collider at the origin and leave it still before anything changes.
    for (int i = 0; i < 2; ++i) fresh.stepOnce(0.02f);
    c.change(*self, *top, *b, *elsewhere);
    fresh.stepOnce(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(w.raycast(Vec3(c.expectedX, 10, 0), Vec3(0, -1, 0), hit)) << c.name;
    EXPECT_EQ(hit.collider, b) << c.name;
    // The box is 0.5 high and stays centred on y = 0, so a ray from above meets it at 0.25.
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f) << c.name;
  }
}

// Still colliders are not asked for their shape each step; every field a shape is made from must still
// take effect at the next step. Each shape reaches x = 0.25 before its change and x = 1 after it.
TEST_F(QueriesTest, ShapeFollowsEveryChangeOfItsFields) {
  struct Case {
    const char* name;
    Collider* (*make)(GameObject& o);
    void (*change)(Collider& c, GameObject& parent);
  };
  // The probing ray comes down at x = 1. Most rows grow from a half width of 0.1 to 1.1, for
  // example 2.2 / 2 for the box; the capsule height row starts at 0.4 / 2 = 0.2, and the mesh
  // grows from 0.2 to 2.
  const Case cases[] = {
      {"box size", [](GameObject& o) -> Collider* { auto* b = o.addComponent<BoxCollider>(); b->size = Vec3(0.2f); return b; },
       [](Collider& c, GameObject&) { static_cast<BoxCollider&>(c).size.x = 2.2f; }},
      {"sphere radius", [](GameObject& o) -> Collider* { auto* b = o.addComponent<SphereCollider>(); b->radius = 0.1f; return b; },
       [](Collider& c, GameObject&) { static_cast<SphereCollider&>(c).radius = 1.1f; }},
      {"capsule radius", [](GameObject& o) -> Collider* {
         // A height of 3 leaves room for the later radius of 1.1, whose two round ends alone take
         // up 2.2.
         auto* b = o.addComponent<CapsuleCollider>(); b->radius = 0.1f; b->height = 3; return b; },
       [](Collider& c, GameObject&) { static_cast<CapsuleCollider&>(c).radius = 1.1f; }},
      {"capsule height", [](GameObject& o) -> Collider* {
         auto* b = o.addComponent<CapsuleCollider>(); b->radius = 0.1f; b->height = 0.4f; b->direction = CapsuleAxis::X; return b; },
       [](Collider& c, GameObject&) { static_cast<CapsuleCollider&>(c).height = 2.2f; }},
      {"capsule direction", [](GameObject& o) -> Collider* {
         // Radius and height stay the same here. The capsule is 2.2 long but only 0.1 wide along x
         // until its axis is turned to X.
         auto* b = o.addComponent<CapsuleCollider>(); b->radius = 0.1f; b->height = 2.2f; return b; },
       [](Collider& c, GameObject&) { static_cast<CapsuleCollider&>(c).direction = CapsuleAxis::X; }},
      {"controller radius", [](GameObject& o) -> Collider* {
         auto* b = o.addComponent<CharacterController>(); b->radius = 0.1f; b->height = 3; return b; },
       [](Collider& c, GameObject&) { static_cast<CharacterController&>(c).radius = 1.1f; }},
      {"ancestor scale", [](GameObject& o) -> Collider* { auto* b = o.addComponent<BoxCollider>(); b->size = Vec3(0.2f); return b; },
       [](Collider&, GameObject& parent) { parent.transform().setLocalScale(Vec3(11, 1, 1)); }},
      {"mesh replaced", [](GameObject& o) -> Collider* {
         auto* m = o.addComponent<MeshCollider>();
         // The index order makes both triangles wind counter-clockwise seen from above, so they
         // face the ray that comes down. The replacement mesh keeps the same order.
         m->setMesh({{-0.2f, 0, -0.2f}, {0.2f, 0, -0.2f}, {0.2f, 0, 0.2f}, {-0.2f, 0, 0.2f}}, {0, 2, 1, 0, 3, 2});
         return m; },
       [](Collider& c, GameObject&) {
         static_cast<MeshCollider&>(c).setMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2}); }},
  };
  for (const Case& c : cases) {
    Runtime fresh;
    PhysicsWorld& w = fresh.add<PhysicsWorld>(Phase::Physics);
    GameObject* parent = fresh.scene().createObject("Parent");
    GameObject* self = fresh.scene().createObject("Shape", parent);
    Collider* collider = c.make(*self);
    for (int i = 0; i < 3; ++i) fresh.stepOnce(0.02f);
    RaycastHit hit;
    // The miss before the change proves that the later hit comes from the change. All layers are
    // searched, so the layer cannot be the cause of the miss.
    ASSERT_FALSE(w.raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit, PhysicsWorld::kInfinity, Layers::kAll)) << c.name;
    c.change(*collider, *parent);
    fresh.stepOnce(0.02f);
    ASSERT_TRUE(w.raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit, PhysicsWorld::kInfinity, Layers::kAll)) << c.name;
    EXPECT_EQ(hit.collider, collider) << c.name;
  }
}

// Two colliders share the body of their parent. The hit must name the collider that was struck,
// while rigidbody() leads to the one body above it.
TEST_F(QueriesTest, RaycastIdentifiesTheChildColliderOfABody) {
  GameObject* body = object("Body");
  body->addComponent<Rigidbody>()->useGravity = false;
  auto* left = object("Left", Vec3(-2, 0, 0), body)->addComponent<BoxCollider>();
  auto* right = object("Right", Vec3(2, 0, 0), body)->addComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(2, 0, -5), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, right);
  EXPECT_EQ(hit.rigidbody(), body->getComponent<Rigidbody>());
  ASSERT_TRUE(world->raycast(Vec3(-2, 0, -5), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, left);
}

TEST_F(QueriesTest, ScreenPointRayAgreesWithTheCameraAtSeveralScreenSizes) {
  // The screen size is shared by the whole engine, so it is kept here and put back at the end for
  // the tests that follow.
  const Vec2 saved = screen::size();
  GameObject* camObj = object("Main Camera", Vec3(1, 2, -10));
  // raycastFromScreen is given no camera, so the tag marks the one that it should use.
  camObj->setTag("MainCamera");
  camObj->transform().setLocalEulerAngles(Vec3(5, 10, 0));
  auto* cam = camObj->addComponent<Camera>();
  BoxCollider* wall = box("Wall", Vec3(0, 0, 0), Vec3(20, 20, 0.2f));
  // The points lie on the wall's front face: the wall is 0.2 thick about z = 0, so the face
  // towards the camera is at -0.1.
  const Vec3 targets[] = {{0, 0, -0.1f}, {2, 1, -0.1f}, {-3, 2.5f, -0.1f}};
  for (Vec2 size : {Vec2(750, 1334), Vec2(1080, 1920), Vec2(405, 720)}) {
    screen::setSize(int(size.x), int(size.y));
    for (Vec3 target : targets) {
      // The round trip goes from world to pixel and back through the ray, which must strike the
      // wall at the point it started from. An error in either direction, or an old screen size,
      // moves the hit.
      const Vec3 pixel = cam->worldToScreen(target);
      RaycastHit hit;
      ASSERT_TRUE(world->raycastFromScreen(Vec2(pixel), hit)) << size.x;
      EXPECT_EQ(hit.collider, wall);
      EXPECT_NEAR(hit.point.x, target.x, 1e-3f) << size.x;
      EXPECT_NEAR(hit.point.y, target.y, 1e-3f) << size.x;
      EXPECT_NEAR(hit.point.z, target.z, 1e-3f) << size.x;
    }
  }
  screen::setSize(int(saved.x), int(saved.y));
}

TEST_F(QueriesTest, BoxSweepReturnsAllHitsByDistanceStartingInsideFirst) {
  BoxCollider* inside = box("Inside", Vec3(0, 0, 0.2f));
  // B is created before the nearer A, so creation order cannot pass for distance order.
  BoxCollider* b = box("B", Vec3(0, 0, 8));
  BoxCollider* a = box("A", Vec3(0.4f, 0, 4));
  box("Aside", Vec3(5, 0, 4));
  BoxCollider* masked = box("Masked", Vec3(0, 0, 6));
  masked->gameObject().setLayer(Layers::nameToLayer("Water"));
  box("Trigger", Vec3(0, 0, 5), Vec3(1), true);
  // The second argument holds half extents. A's face is at 3.5 and the swept box reaches 0.25
  // ahead of its centre, which gives 3.25; for B it is 7.5 - 0.25 = 7.25. A is off the axis by 0.4
  // but still overlaps the path from x = -0.1 to 0.25.
  std::vector<RaycastHit> hits =
      world->boxCastAll(Vec3(0), Vec3(0.25f), Vec3(0, 0, 3), math::identity(), 100, Layers::mask({"Default"}),
                        TriggerQuery::Ignore);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, inside);
  // Inside already overlaps the box at its start, which counts as a hit at exactly zero.
  EXPECT_EQ(hits[0].distance, 0.0f);
  EXPECT_EQ(hits[1].collider, a);
  EXPECT_NEAR(hits[1].distance, 3.25f, 0.02f);
  EXPECT_EQ(hits[2].collider, b);
  EXPECT_NEAR(hits[2].distance, 7.25f, 0.02f);
  // A short sweep stops before the far ones.
  hits = world->boxCastAll(Vec3(0), Vec3(0.25f), Vec3(0, 0, 1), math::identity(), 2, Layers::kAll, TriggerQuery::Ignore);
  // After 2 units the front of the box is at z = 2.25, short of A's face at 3.5, so even the mask
  // of all layers adds nothing.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].collider, inside);
}

TEST_F(QueriesTest, OverlapSphereFindsWhatItTouches) {
  BoxCollider* a = box("A", Vec3(1, 0, 0));
  box("B", Vec3(5, 0, 0));
  BoxCollider* c = box("C", Vec3(-1, 0, 0));
  // A and C both come within 0.5 of the centre. The vectors are compared in order, so the result
  // must list A before C, as they were created.
  EXPECT_EQ(world->overlapSphere(Vec3(0), 0.75f), (std::vector<Collider*>{a, c}));
}

TEST_F(QueriesTest, MeshColliderFromPrimitiveAndFromTriangles) {
  auto* cube = object("Cube", Vec3(0, 0, 5))->addComponent<MeshCollider>();
  ASSERT_TRUE(cube->setPrimitive("Cube"));
  // Scaling doubles the half size to 1, so the front face is at 5 - 1 = 4.
  cube->transform().setLocalScale(Vec3(2));
  auto* ramp = object("Ramp", Vec3(5, 0, 0))->addComponent<MeshCollider>();
  // A flat square at height 0, so the ray from y = 3 travels exactly 3.
  ramp->setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
  frame();
  RaycastHit hit;
  ASSERT_TRUE(world->raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, cube);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  ASSERT_TRUE(world->raycast(Vec3(5, 3, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, ramp);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

// These colliders belong to no object or world: validate must judge them by their fields alone,
// and an empty message means that nothing is wrong.
TEST(ColliderValidation, ReportsBadDesignerValues) {
  BoxCollider negativeBox;
  negativeBox.size = Vec3(1, -1, 1);
  CapsuleCollider noRadius;
  noRadius.radius = 0;
  MeshCollider noMesh;
  MeshCollider unknown;
  unknown.primitive = "Teapot";
  MeshCollider badIndex;
  badIndex.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
  badIndex.triangles = {0, 1, 3};
  SphereCollider fine;
  const std::pair<const Collider*, std::string> cases[] = {
      {&negativeBox, "size must not be negative"},
      {&noRadius, "radius must be positive"},
      {&noMesh, "mesh collider has no mesh"},
      {&unknown, "unknown primitive \"Teapot\""},
      {&badIndex, "triangle index out of range"},
      {&fine, ""},
  };
  for (const auto& [collider, message] : cases) EXPECT_EQ(collider->validate(), message);
}

TEST(LayersTest, NamesAndMasks) {
  EXPECT_EQ(Layers::nameToLayer("Default"), 0);
  EXPECT_EQ(Layers::nameToLayer("UI"), Layers::kUI);
  EXPECT_EQ(Layers::nameToLayer("Nope"), -1);
  Layers::setName(9, "Dogs");
  // An unknown name adds no bit to the mask, although its layer number is -1. The result is 512 +
  // 1.
  EXPECT_EQ(Layers::mask({"Dogs", "Default", "Nope"}), (1u << 9) | 1u);
  EXPECT_EQ(Layers::layerToName(9), "Dogs");
  EXPECT_EQ(Layers::kDefaultRaycast & (1u << Layers::kIgnoreRaycast), 0u);
  // Layer names are shared by all tests in the process, so the name given above is taken away
  // again.
  Layers::setName(9, "");
}

}  // namespace
}  // namespace dw::test
