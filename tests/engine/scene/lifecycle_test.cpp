/*
 * Drives a Runtime one frame at a time and compares the callbacks its components receive with an
 * exact expected order. Test components append "label:event" strings to one shared list, so a
 * single comparison shows which callbacks ran, in what order, and which were held back. Objects
 * are built first, with some events logged during that setup, and stepOnce then runs the start,
 * update and late passes and the deferred destruction. Later tests use the same fixture for
 * references, name and type searches, and placement after a change of parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

// Shared by every Probe in the process, so labels tell the instances apart. Tests that care only
// about later frames clear it again after their setup.
std::vector<std::string> g_events;

class Probe : public Component {
 public:
  std::string label = "p";
  void awake() override { g_events.push_back(label + ":awake"); }
  void onEnable() override { g_events.push_back(label + ":enable"); }
  void start() override { g_events.push_back(label + ":start"); }
  void update() override { g_events.push_back(label + ":update"); }
  void lateUpdate() override { g_events.push_back(label + ":late"); }
  void onDisable() override { g_events.push_back(label + ":disable"); }
  void onDestroy() override { g_events.push_back(label + ":destroy"); }
  void Step() { g_events.push_back(label + ":step"); }
};

// Overrides no callback, so its callback mask must be 0. It also serves as a plain component to
// search for.
class Idle : public Component {};

struct RegisterProbe {
  RegisterProbe() {
    // The registry outlives any one test, so the names are added only if they are not there yet.
    // Both types go in under the one check.
    if (!TypeRegistry::global().find("TestProbe")) {
      TypeRegistry::global().add<Probe>("TestProbe").field("label", &Probe::label).method("Step", &Probe::Step);
      TypeRegistry::global().add<Idle>("TestIdle");
    }
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static is built on the first call only, so registration happens once
    // although SetUp runs before every test.
    static RegisterProbe once;
    g_events.clear();
  }
  // The label must be set before addComponent, because on an active object awake and enable are
  // logged inside that call. The raw pointer returned is good only while the scene keeps the
  // component.
  Probe* probe(GameObject* o, const std::string& label) {
    auto c = std::static_pointer_cast<Probe>(TypeRegistry::global().create("TestProbe"));
    c->label = label;
    o->addComponent(c);
    return c.get();
  }
  Runtime rt;
};

TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
  GameObject* o = rt.scene().createObject("A");
  probe(o, "a");
  // No frame has run yet: awake and enable come from addComponent itself, while start waits for
  // the first step.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:awake", "a:enable"}));
  g_events.clear();
  rt.stepOnce(1.0f / 60);
  rt.stepOnce(1.0f / 60);
  // Two frames give five events: start appears once, then each frame adds an update and a late.
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:start", "a:update", "a:late", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, IdleTypesAreSkippedByFramePasses) {
  const TypeInfo* t = TypeRegistry::global().find("TestIdle");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->callbacks, 0u);
  // Probe overrides start, enable and others too, yet the mask holds just the two per-frame bits.
  EXPECT_EQ(TypeRegistry::global().find("TestProbe")->callbacks, kCallsUpdate | kCallsLateUpdate);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndStartsThen) {
  GameObject* o = rt.scene().createObject("A");
  // Switched off before the probe joins, so even awake is held back until setActive(true).
  o->setActive(false);
  probe(o, "a");
  rt.stepOnce(0.1f);
  EXPECT_TRUE(g_events.empty());
  o->setActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:awake", "a:enable"}));
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events.back(), "a:late");
  // Entries 0 and 1 are awake and enable, so start must be entry 2.
  EXPECT_EQ(g_events[2], "a:start");
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotStartOrUpdate) {
  GameObject* o = rt.scene().createObject("A");
  auto c = std::static_pointer_cast<Probe>(TypeRegistry::global().create("TestProbe"));
  // Disabled before joining an active object: awake still runs, but enable and start wait for
  // setEnabled(true).
  c->setEnabled(false);
  o->addComponent(c);
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:awake"}));
  c->setEnabled(true);
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"p:awake", "p:enable", "p:start", "p:update", "p:late"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredChildrenFirstAndRefsReadNone) {
  GameObject* parent = rt.scene().createObject("Parent");
  GameObject* child = rt.scene().createObject("Child", parent);
  probe(parent, "parent");
  probe(child, "child");
  Ref<GameObject> ref(parent);
  Ref<GameObject> childRef(child);
  rt.stepOnce(0.1f);
  g_events.clear();
  rt.scene().destroy(parent);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  // A marked object splits the two checks: the reference still converts to true because the memory
  // remains, while alive() is already false.
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(rt.scene().find("Parent"), nullptr);  // no longer found
  rt.stepOnce(0.1f);
  // Marked objects still get this frame's update and late passes. Teardown follows, with the
  // child's disable and destroy both finished before the parent's begin.
  EXPECT_EQ(g_events, (std::vector<std::string>{"parent:update", "child:update", "parent:late", "child:late",
                                                "child:disable", "child:destroy", "parent:disable",
                                                "parent:destroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(rt.scene().roots().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject* o = rt.scene().createObject("Fx");
  Ref<GameObject> ref(o);
  rt.scene().destroy(o, 1.0f);
  // Nine steps of 0.1 reach about 0.9, short of the 1.0 delay, so the object is still alive and
  // can be found. Two more steps follow because ten float additions may not land exactly on 1.0,
  // while eleven are clearly past it.
  for (int i = 0; i < 9; ++i) rt.stepOnce(0.1f);
  EXPECT_TRUE(ref.alive());
  EXPECT_NE(rt.scene().find("Fx"), nullptr);
  rt.stepOnce(0.1f);
  rt.stepOnce(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    int frames = 0;
    void update() override {
      // Spawns on the first update only, otherwise the second step would add another probe and
      // more events.
      if (frames++ == 0) {
        GameObject* o = scene().createObject("Spawned");
        auto c = std::static_pointer_cast<Probe>(TypeRegistry::global().create("TestProbe"));
        c->label = "s";
        o->addComponent(c);
      }
    }
  };
  rt.scene().createObject("Spawner")->addComponent<Spawner>();
  rt.stepOnce(0.1f);
  // The new probe awakes inside addComponent, but the late pass of the same frame passes it over
  // as well.
  EXPECT_EQ(g_events, (std::vector<std::string>{"s:awake", "s:enable"}));
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"s:awake", "s:enable", "s:start", "s:update", "s:late"}));
}

TEST_F(LifecycleTest, StartIsDecidedWhenItsTurnComes) {
  // The first component switches the second's object off in its start: the second does not start.
  struct Switcher : Component {
    Ref<GameObject> other;
    void start() override { other->setActive(false); }
  };
  GameObject* a = rt.scene().createObject("A");
  GameObject* b = rt.scene().createObject("B");
  // The switcher joins before "b", so its start runs first and can still prevent the other one.
  a->addComponent<Switcher>()->other.reset(b);
  probe(b, "b");
  g_events.clear();
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"b:disable"}));
  b->setActive(true);
  rt.stepOnce(0.1f);
  // The skipped start was postponed, not lost: it runs after reactivation, and awake is not
  // repeated.
  EXPECT_EQ(g_events, (std::vector<std::string>{"b:disable", "b:enable", "b:start", "b:update", "b:late"}));
}

TEST_F(LifecycleTest, WaitingComponentsStartInCreationOrder) {
  // "a" joined first but is disabled until "s" has joined: the start pass still takes "a" first.
  struct Spawner : Component {
    Ref<Probe> waiting;
    int frames = 0;
    void update() override {
      if (frames++ != 0) return;
      auto c = std::static_pointer_cast<Probe>(TypeRegistry::global().create("TestProbe"));
      c->label = "s";
      scene().createObject("Spawned")->addComponent(c);
      // Enabled only after "s" has joined, so ordering by time of enabling would put "s" first and
      // fail the test.
      waiting->setEnabled(true);
    }
  };
  Probe* a = probe(rt.scene().createObject("A"), "a");
  a->setEnabled(false);
  rt.scene().createObject("Spawner")->addComponent<Spawner>()->waiting.reset(a);
  rt.stepOnce(0.1f);
  g_events.clear();
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a:start", "s:start", "a:update", "s:update", "a:late", "s:late"}));
}

TEST_F(LifecycleTest, ComponentAddedInStartStartsNextFrame) {
  struct StartSpawner : Component {
    // The component joins while the start pass is running, and that pass must not pick it up.
    void start() override {
      auto c = std::static_pointer_cast<Probe>(TypeRegistry::global().create("TestProbe"));
      c->label = "s";
      scene().createObject("Spawned")->addComponent(c);
    }
  };
  rt.scene().createObject("Spawner")->addComponent<StartSpawner>();
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"s:awake", "s:enable"}));
  rt.stepOnce(0.1f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"s:awake", "s:enable", "s:start", "s:update", "s:late"}));
}

TEST_F(LifecycleTest, DestroyedComponentsLeaveTheFramePasses) {
  // "b" goes at the end of the frame, "c" at once (it misses that frame's passes); the memory of both
  // is released and the next components may take it, so the passes must no longer hold them.
  struct Killer : Component {
    Ref<Probe> later, now;
    void update() override {
      // Both references read null once their components are gone, so the next frame's update does
      // nothing.
      if (Probe* p = later.get()) scene().destroy(p);
      if (Probe* p = now.get()) scene().destroyImmediate(p);
    }
  };
  auto* killer = rt.scene().createObject("Killer")->addComponent<Killer>();
  GameObject* o = rt.scene().createObject("B");
  killer->later.reset(probe(o, "b"));
  killer->now.reset(probe(rt.scene().createObject("C"), "c"));
  rt.stepOnce(0.1f);
  // Killer joined first, so its update precedes that of "b". The immediate destroy logs
  // "c:disable" and "c:destroy" on the spot, while "b" still gets its update and late before it
  // goes.
  EXPECT_EQ(g_events, (std::vector<std::string>{"b:awake", "b:enable", "c:awake", "c:enable", "b:start", "c:start",
                                                "c:disable", "c:destroy", "b:update", "b:late", "b:disable",
                                                "b:destroy"}));
  g_events.clear();
  rt.stepOnce(0.1f);  // nothing joins: the passes run on what they held
  EXPECT_TRUE(g_events.empty());
  for (int i = 0; i < 8; ++i) probe(o, "n" + std::to_string(i));
  rt.stepOnce(0.1f);
  rt.stepOnce(0.1f);
  // Eight probes log 16 awake and enable events, then 8 starts, then 32 from two passes over two
  // frames. Entry 16 is therefore the first start.
  ASSERT_EQ(g_events.size(), 16u + 8u + 32u);
  EXPECT_EQ(g_events[16], "n0:start");
  EXPECT_EQ(g_events.back(), "n7:late");
}

TEST_F(LifecycleTest, HandlerDestroyingItsOwnComponentKeepsRunning) {
  struct SelfDestroyer : Component {
    bool after = false;
    void update() override {
      scene().destroy(this);
      after = true;  // still safe: memory lives until the end of the frame
    }
  };
  GameObject* o = rt.scene().createObject("A");
  auto* c = o->addComponent<SelfDestroyer>();
  Ref<SelfDestroyer> ref(c);
  rt.stepOnce(0.1f);
  EXPECT_FALSE(ref);
  EXPECT_NE(rt.scene().find("A"), nullptr);
  // Only the component was destroyed, so its object remains in the scene and no longer returns it.
  EXPECT_EQ(o->getComponent<SelfDestroyer>(), nullptr);
}

TEST_F(LifecycleTest, QueriesSkipInactiveUnlessAsked) {
  GameObject* root = rt.scene().createObject("Root");
  GameObject* hidden = rt.scene().createObject("Hidden", root);
  hidden->setActive(false);
  GameObject* leaf = rt.scene().createObject("Leaf", hidden);
  leaf->addComponent<Idle>();
  EXPECT_EQ(root->getComponentInChildren<Idle>(), nullptr);
  EXPECT_NE(root->getComponentInChildren<Idle>(true), nullptr);
  EXPECT_NE(leaf->getComponent<Idle>(), nullptr);  // works on inactive objects
  EXPECT_EQ(rt.scene().find("Leaf"), nullptr);
  EXPECT_EQ(rt.scene().findIncludingInactive("Hidden/Leaf"), leaf);
  EXPECT_EQ(rt.scene().findIncludingInactive("Root/Hidden/Leaf"), leaf);
  EXPECT_EQ(rt.scene().findIncludingInactive("oot/Hidden/Leaf"), nullptr);
  EXPECT_FALSE(leaf->activeInHierarchy());
  // Leaf's own flag stays on; it is inactive in the hierarchy only because Hidden above it is off.
  EXPECT_TRUE(leaf->activeSelf());
}

TEST_F(LifecycleTest, ReparentKeepsWorldPlacementWhenAsked) {
  GameObject* a = rt.scene().createObject("A");
  a->transform().setPosition({1, 2, 3});
  a->transform().setLocalEulerAngles({0, 90, 0});
  GameObject* b = rt.scene().createObject("B");
  b->transform().setPosition({5, 0, 0});
  // With true the world position is kept, so b stays at (5, 0, 0) although its new parent is moved
  // and turned. With false, as for c below, the local position is kept and the world one changes.
  b->setParent(a, true);
  EXPECT_NEAR(b->transform().position().x, 5, 1e-5);
  EXPECT_NEAR(b->transform().position().z, 0, 1e-5);
  GameObject* c = rt.scene().createObject("C");
  c->transform().setLocalPosition({0, 0, 1});
  c->setParent(a, false);
  const Vec3 p = c->transform().position();
  EXPECT_NEAR(p.x, 2, 1e-5);  // (0,0,1) turned 90 degrees about y is (1,0,0)
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

TEST_F(LifecycleTest, MarkedObjectsLeaveTypeSearchesWithTheirChildren) {
  GameObject* parent = rt.scene().createObject("Parent");
  GameObject* child = rt.scene().createObject("Child", parent);
  child->addComponent<Idle>();
  EXPECT_NE(rt.scene().findObjectOfType<Idle>(), nullptr);
  rt.scene().destroy(parent);
  // No frame is stepped in between: marking the parent alone must hide the child at once from
  // searches by type and by name.
  EXPECT_EQ(rt.scene().findObjectOfType<Idle>(), nullptr);
  EXPECT_EQ(rt.scene().find("Child"), nullptr);
}

}  // namespace
}  // namespace dw
