#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/box_collider2d.h"
#include "engine/physics2d/circle_collider2d.h"
#include "engine/physics2d/physics2d_world.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

/// Writes "enter:other" / "exit:other".
class OverlapRecorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter2D(Collider2D& c) override { log->push_back("enter:" + c.name()); }
  void onTriggerExit2D(Collider2D& c) override { log->push_back("exit:" + c.name()); }
};

class Physics2DTest : public ::testing::Test {
 protected:
  Physics2DTest() { rt.add<Physics2DWorld>(Phase::Physics); }
  GameObject* object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
    GameObject* o = rt.scene().createObject(name, parent);
    o->transform().setLocalPosition(position);
    return o;
  }
  Runtime rt;
  std::vector<std::string> log;
};

// A gauge in canvas units: the needle turns about its pivot; its tip sweeps through the zone.
TEST_F(Physics2DTest, NeedleSweptThroughTheZoneEntersThenExits) {
  GameObject* gauge = object("Gauge", Vec3(375, 200, 0));
  GameObject* needle = object("Needle", Vec3(0), gauge);
  auto* tip = needle->addComponent<BoxCollider2D>();
  tip->isTrigger = true;
  tip->size = Vec2(8, 40);
  tip->offset = Vec2(0, 100);
  needle->addComponent<OverlapRecorder>()->log = &log;
  GameObject* zone = object("Trigger", Vec3(-70, 70, 0), gauge);  // up and to the left: about 45 degrees
  zone->addComponent<BoxCollider2D>()->size = Vec2(30, 30);
  object("Other", Vec3(70, 70, 0), gauge)->addComponent<CircleCollider2D>()->radius = 15;
  // Turn from +86 to -86 degrees about z over 2 s, as a tween would, frame by frame.
  std::vector<std::string> seen;
  for (int i = 0; i <= 100; ++i) {
    needle->transform().setLocalEulerAngles(Vec3(0, 0, 86.0f - 172.0f * float(i) / 100.0f));
    rt.stepOnce(0.02f);
  }
  ASSERT_EQ(log.size(), 4u);
  // Positive z turns +y towards -x here, so the zone on the left comes first.
  EXPECT_EQ(log[0], "enter:Trigger");
  EXPECT_EQ(log[1], "exit:Trigger");
  EXPECT_EQ(log[2], "enter:Other");
  EXPECT_EQ(log[3], "exit:Other");
}

TEST_F(Physics2DTest, RemovingAnOverlappedColliderSendsExitOnce) {
  GameObject* a = object("A", Vec3(0));
  auto* ac = a->addComponent<CircleCollider2D>();
  ac->isTrigger = true;
  a->addComponent<OverlapRecorder>()->log = &log;
  GameObject* b = object("B", Vec3(0.5f, 0, 0));
  auto* poly = b->addComponent<PolygonCollider2D>();
  rt.stepOnce(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter:B"}));
  poly->setEnabled(false);
  rt.stepOnce(0.02f);
  rt.stepOnce(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "exit:B"}));
  poly->setEnabled(true);
  rt.stepOnce(0.02f);
  rt.scene().destroy(b);
  rt.stepOnce(0.02f);
  rt.stepOnce(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "exit:B", "enter:B", "exit:B"}));
}

TEST_F(Physics2DTest, AWorldLeftEmptyForAWhileStillSendsEachOverlapOnce) {
  // Levels without 2D colliders leave the world empty between the levels that have them.
  struct Pair {
    Collider2D* trigger;
    Collider2D* other;
  };
  auto pair = [&](const std::string& trigger, const std::string& other) {
    GameObject* a = object(trigger, Vec3(0));
    auto* t = a->addComponent<CircleCollider2D>();
    t->isTrigger = true;
    a->addComponent<OverlapRecorder>()->log = &log;
    return Pair{t, object(other, Vec3(0.5f, 0, 0))->addComponent<CircleCollider2D>()};
  };
  for (int i = 0; i < 5; ++i) rt.stepOnce(0.02f);
  const Pair first = pair("A", "B");
  rt.stepOnce(0.02f);
  // Both colliders go in one frame while they overlap: the world is empty from then on.
  rt.scene().destroy(first.trigger);
  rt.scene().destroy(first.other);
  for (int i = 0; i < 5; ++i) rt.stepOnce(0.02f);
  EXPECT_EQ(rt.get<Physics2DWorld>().colliderCount(), 0u);
  pair("C", "D");
  for (int i = 0; i < 3; ++i) rt.stepOnce(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"enter:B", "exit:B", "enter:D"}));
}

// The 2D world steps by the fixed step whatever the frame time.
float fallAfterOneSecond(float frameSeconds) {
  Runtime rt;
  rt.add<Physics2DWorld>(Phase::Physics);
  GameObject* o = rt.scene().createObject("Ball");
  o->addComponent<CircleCollider2D>();
  o->addComponent<Rigidbody2D>();
  const int frames = int(std::lround(1.0f / frameSeconds));
  for (int i = 0; i < frames; ++i) rt.stepOnce(frameSeconds);
  return o->transform().position().y;
}

TEST(Physics2DStepping, UsesTheFixedStepNeverTheFrameTime) {
  const float reference = fallAfterOneSecond(0.02f);
  EXPECT_LT(reference, -4.0f);
  EXPECT_EQ(fallAfterOneSecond(0.1f), reference);
  EXPECT_EQ(fallAfterOneSecond(0.04f), reference);
}

}  // namespace
}  // namespace dw
