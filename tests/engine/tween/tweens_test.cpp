/*
 * Checks how tweens move object properties and plain values over the frames of a Runtime. A test
 * starts tweens, steps frames of 0.1 s and reads the property back. Creating a tween changes
 * nothing yet: it reads its start value in its first advance, and that same frame already moves it
 * by one frame's time. The tests also fix what happens when tweens overlap on one property, are
 * killed, wait in a delay or lose their target or owner.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/runtime.h"

namespace dw {
namespace {

constexpr float kDt = 0.1f;

class TweensTest : public ::testing::Test {
 protected:
  void frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) rt.stepOnce(dt);
  }
  GameObject* object(const std::string& name, GameObject* parent = nullptr) {
    return rt.scene().createObject(name, parent);
  }
  // Adding up frames of 0.1 s is not exact in binary, so positions on the way are compared with a
  // tolerance.
  static void expectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }

  Runtime rt;
  // Initialised from rt, so it has to stay declared after it.
  Tweens& tweens = rt.add<Tweens>(Phase::Tweens);
};

// Starts a tween on `o` and reads the property back.
struct PropertyCase {
  std::string name;
  // Runs once the object has its parent, so a case can move or turn the parent as well.
  std::function<void(GameObject&)> setUp;
  std::function<Tween(Tweens&, GameObject&)> start;
  std::function<Vec3(const GameObject&)> read;
  Vec3 half;  // reading after half the time, linear ease
  Vec3 end;   // reading at the end
};

TEST_F(TweensTest, EachPropertyMovesLinearlyAndEndsOnItsTarget) {
  // The two -270 cases differ only on the way. The shortest rotation goes from 0 to +90 and reads
  // 45 at half time. Angle by angle it goes from 0 to -270 and reads -135 there, which is 225
  // after wrapping. Both end at 90.
  const std::vector<PropertyCase> cases = {
      {"world position under a moved parent",
       [&](GameObject& o) { o.parent()->transform().setLocalPosition({10, 0, 0}); },
       [](Tweens& t, GameObject& o) { return t.move(o, {20, 4, 0}, 1.0f); },
       [](const GameObject& o) { return o.transform().position(); }, {15, 2, 0}, {20, 4, 0}},
      {"local position", [](GameObject& o) { o.transform().setLocalPosition({1, 2, 3}); },
       [](Tweens& t, GameObject& o) { return t.moveLocal(o, {3, 2, -1}, 1.0f); },
       [](const GameObject& o) { return o.transform().localPosition(); }, {2, 2, 1}, {3, 2, -1}},
      {"local x leaves y and z", [](GameObject& o) { o.transform().setLocalPosition({1, 2, 3}); },
       [](Tweens& t, GameObject& o) { return t.moveLocalX(o, 345, 1.0f); },
       [](const GameObject& o) { return o.transform().localPosition(); }, {173, 2, 3}, {345, 2, 3}},
      {"local y leaves x and z", [](GameObject& o) { o.transform().setLocalPosition({1, 2, 3}); },
       [](Tweens& t, GameObject& o) { return t.moveLocalY(o, -2, 1.0f); },
       [](const GameObject& o) { return o.transform().localPosition(); }, {1, 0, 3}, {1, -2, 3}},
      {"local z leaves x and y", [](GameObject& o) { o.transform().setLocalPosition({1, 2, 3}); },
       [](Tweens& t, GameObject& o) { return t.moveLocalZ(o, -9, 1.0f); },
       [](const GameObject& o) { return o.transform().localPosition(); }, {1, 2, -3}, {1, 2, -9}},
      {"local scale", [](GameObject&) {},
       [](Tweens& t, GameObject& o) { return t.scaleLocal(o, {1.3f, 1.3f, 0}, 1.0f); },
       [](const GameObject& o) { return o.transform().localScale(); }, {1.15f, 1.15f, 0.5f}, {1.3f, 1.3f, 0}},
      {"local rotation the shortest way: -270 is +90", [](GameObject&) {},
       [](Tweens& t, GameObject& o) { return t.rotateLocal(o, {0, -270, 0}, 1.0f); },
       [](const GameObject& o) { return o.transform().localEulerAngles(); }, {0, 45, 0}, {0, 90, 0}},
      {"local Euler angle by angle: -270 turns back", [](GameObject&) {},
       [](Tweens& t, GameObject& o) { return t.rotateLocalEuler(o, {0, -270, 0}, 1.0f); },
       [](const GameObject& o) { return o.transform().localEulerAngles(); }, {0, 225, 0}, {0, 90, 0}},
      {"world rotation under a turned parent",
       [](GameObject& o) { o.parent()->transform().setLocalEulerAngles({0, 30, 0}); },
       [](Tweens& t, GameObject& o) { return t.rotate(o, {0, 90, 0}, 1.0f); },
       [](const GameObject& o) { return o.transform().eulerAngles(); }, {0, 60, 0}, {0, 90, 0}},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = object("parent");
    GameObject* o = object("o", parent);
    c.setUp(*o);
    c.start(tweens, *o).setEase(Ease::Linear);
    frames(5);
    expectVec(c.read(*o), c.half, 1e-3f);
    frames(5);
    expectVec(c.read(*o), c.end, 1e-3f);
    // A finished tween is dropped in the frame in which it ends.
    EXPECT_EQ(tweens.activeCount(), 0u);
    // Destruction waits for the end of a frame, so one frame is run before the next case creates
    // objects with the same names.
    rt.scene().destroy(parent);
    frames(1);
  }
}

TEST_F(TweensTest, ValueTweensReadTheirStartAndWriteThroughTheSetter) {
  GameObject* o = object("bar");
  float fill = 0.2f;
  std::vector<float> written;
  tweens.floatTo(*o, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.4f).setEase(Ease::Linear);
  tweens.floatFromTo(*o, 10.0f, 20.0f, 0.2f, [&](float v) { written.push_back(v); }).setEase(Ease::Linear);
  fill = 0.6f;  // the start is read in the first advance, not at creation
  frames(2);
  // Half of the 0.4 s has passed: 0.6 + (1 - 0.6) * 0.5 = 0.8. A start read at creation would give
  // 0.6 instead.
  EXPECT_NEAR(fill, 0.8f, 1e-5f);
  // One write per frame: 15 at 0.1 s, then exactly 20 at 0.2 s, with no further write after the
  // end.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NEAR(written[0], 15.0f, 1e-4f);
  EXPECT_EQ(written[1], 20.0f);
  frames(2);
  EXPECT_EQ(fill, 1.0f);
}

TEST_F(TweensTest, DefaultEaseIsOutQuad) {
  GameObject* o = object("o");
  tweens.moveLocalX(o, 100.0f, 1.0f);
  frames(5);
  // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75 of the way.
  EXPECT_NEAR(o->transform().localPosition().x, 75.0f, 1e-3f);
}

TEST_F(TweensTest, RotationTweensReadBackTheirTargetAnglesExactly) {
  GameObject* drug = object("drug");
  GameObject* needle = object("needle");
  GameObject* dog = object("dog");
  const Vec3 drugTarget{7.471f, -100.32f, 269.181f};
  tweens.rotateLocal(drug, drugTarget, 0.3f).setEase(Ease::Linear);
  tweens.rotate(needle, {0, 0, -86}, 2.0f);
  tweens.rotateLocalEuler(dog, {0, -130, 0}, 0.2f);
  // 2.1 s, just past the longest of the three tweens.
  frames(21);
  // Compared without a tolerance: angles worked back from a rotation would carry rounding errors,
  // yet the target has to read back as given, only wrapped to 0..360. For example, -86 reads as
  // 274.
  EXPECT_EQ(drug->transform().localEulerAngles(),
            Vec3(math::wrap360(drugTarget.x), math::wrap360(drugTarget.y), math::wrap360(drugTarget.z)));
  EXPECT_EQ(needle->transform().eulerAngles(), Vec3(0, 0, math::wrap360(-86.0f)));
  EXPECT_EQ(dog->transform().localEulerAngles(), Vec3(0, math::wrap360(-130.0f), 0));
}

TEST_F(TweensTest, KillByIdStopsOnlyThatIdWhereItIsWithoutCompleting) {
  GameObject* a = object("a");
  GameObject* b = object("b");
  GameObject* c = object("c");
  GameObject* d = object("d");
  int completions = 0;
  auto done = [&] { ++completions; };
  tweens.moveLocalX(a, 10, 1.0f).setId("1").setEase(Ease::Linear).onComplete(done);
  tweens.moveLocalX(b, 10, 1.0f).setId(1).setEase(Ease::Linear).onComplete(done);
  tweens.moveLocalX(c, 10, 1.0f).setId("2").setEase(Ease::Linear).onComplete(done);
  tweens.moveLocalX(d, 10, 1.0f).setEase(Ease::Linear).onComplete(done);
  frames(3);
  EXPECT_TRUE(tweens.isActive("1"));
  EXPECT_EQ(tweens.kill("1"), 1u);  // the text "1" and the number 1 are different ids
  EXPECT_FALSE(tweens.isActive("1"));
  EXPECT_TRUE(tweens.isActive(1));
  EXPECT_EQ(tweens.kill(1), 1u);
  EXPECT_EQ(tweens.kill("1"), 0u);
  EXPECT_EQ(tweens.kill(TweenId()), 0u);  // no id matches nothing
  // 1.3 s in all, so the two tweens left alone finish. The killed ones stay at 3, where the first
  // three frames took them, and do not call done.
  frames(10);
  EXPECT_NEAR(a->transform().localPosition().x, 3.0f, 1e-4f);
  EXPECT_NEAR(b->transform().localPosition().x, 3.0f, 1e-4f);
  EXPECT_EQ(c->transform().localPosition().x, 10.0f);
  EXPECT_EQ(d->transform().localPosition().x, 10.0f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweensTest, KillingTheNeedleSwingFromAHandlerStopsBothHalves) {
  // The swing: id "1" to -86, then id "2" to +86; a controller kills both at once.
  GameObject* needle = object("needle");
  // The second half is created only when the first completes, so the ids "1" and "2" are not
  // active together.
  std::function<void()> swing = [&] {
    tweens.rotate(needle, {0, 0, -86}, 2.0f).setId("1").onComplete([&] {
      tweens.rotate(needle, {0, 0, 86}, 2.0f).setId("2");
    });
  };
  swing();
  frames(25);  // into the second half
  EXPECT_TRUE(tweens.isActive("2"));
  const Vec3 before = needle->transform().eulerAngles();
  // Whoever stops the swing cannot know which half is running and so kills both ids. Only one of
  // them finds a tween, hence the sum of 1.
  EXPECT_EQ(tweens.kill("1") + tweens.kill("2"), 1u);
  frames(10);
  EXPECT_EQ(needle->transform().eulerAngles(), before);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, KillTargetAndHandleKill) {
  GameObject* a = object("a");
  GameObject* b = object("b");
  float value = 0;
  tweens.moveLocalX(a, 10, 1.0f);
  tweens.scaleLocal(a->transform(), {2, 2, 2}, 1.0f);
  tweens.floatFromTo(*a, 0, 1, 1.0f, [&](float v) { value = v; });
  Tween kept = tweens.moveLocalX(b, 10, 1.0f);
  Tween killed = tweens.moveLocalY(b, 10, 1.0f);
  // Three tweens go: one started on the object, one on its transform and the value tween tied to
  // the object. Object and transform count as the same target.
  EXPECT_EQ(tweens.killTarget(a->transform()), 3u);
  killed.kill();
  EXPECT_FALSE(killed.isActive());
  EXPECT_TRUE(kept.isActive());
  frames(1);
  // Killed before the first frame, they have not written anything, not even a start value.
  EXPECT_EQ(a->transform().localPosition(), Vec3(0));
  EXPECT_EQ(value, 0.0f);
  EXPECT_GT(b->transform().localPosition().x, 0.0f);
  EXPECT_EQ(b->transform().localPosition().y, 0.0f);
  // A handle to an ended tween is harmless.
  killed.setId("x").setEase(Ease::Linear).onComplete([] { FAIL(); });
  EXPECT_FALSE(tweens.isActive("x"));
}

TEST_F(TweensTest, ChainsRunThroughCompletionsEachStartingWhereThePreviousEnded) {
  GameObject* hand = object("hand");
  const float targets[] = {345, -312, 345, -312, 345};
  std::vector<float> startsSeen;
  int step = 0;
  std::function<void()> next = [&] {
    if (step == 5) return;
    // Read inside the completion handler, so it shows that the final value was already written
    // when the handler ran.
    startsSeen.push_back(hand->transform().localPosition().x);
    tweens.moveLocalX(hand, targets[step++], 2.0f).setEase(Ease::Linear).onComplete(next);
  };
  next();
  frames(20);  // the first tween ends here; the second starts in the next frame
  EXPECT_EQ(hand->transform().localPosition().x, 345.0f);
  frames(1);
  // From 345 to -312 is 657 units in 2 s, so one frame moves 32.85 and x reads 312.15.
  EXPECT_NEAR(hand->transform().localPosition().x, 345.0f - 657.0f * kDt / 2.0f, 1e-3f);
  frames(100);
  EXPECT_EQ(startsSeen, (std::vector<float>{0, 345, -312, 345, -312}));
  EXPECT_EQ(hand->transform().localPosition().x, 345.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// Has no behaviour; it is there to be destroyed on its own while its object lives on.
class Owner : public Component {};

TEST_F(TweensTest, DestroyedTargetOrOwnerEndsTheTweenWithoutEffect) {
  GameObject* target = object("target");
  GameObject* controller = object("controller");
  auto* owner = controller->addComponent<Owner>();
  GameObject* other = object("other");
  int completions = 0;
  tweens.moveLocalX(target, 10, 1.0f).onComplete([&] { ++completions; });
  // The handler belongs to owner while the tween moves other. Destroying owner has to stop this
  // movement too, although other is still there.
  tweens.moveLocalX(other, 10, 1.0f).onComplete(*owner, [&] { ++completions; });
  tweens.floatFromTo(*owner, 0, 1, 1.0f, [&](float) { ++completions; });
  frames(2);
  // The value tween's setter has been counting up on each write, so the counter is cleared before
  // the part that matters, and again after the frame in which the destruction takes place.
  completions = 0;
  const float otherX = other->transform().localPosition().x;
  rt.scene().destroy(target);
  rt.scene().destroy(owner);
  frames(1);  // destruction happens at the end of this frame
  const float otherAfter = other->transform().localPosition().x;
  EXPECT_GT(otherAfter, otherX);
  completions = 0;
  frames(20);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.activeCount(), 0u);
  EXPECT_EQ(other->transform().localPosition().x, otherAfter);
}

TEST_F(TweensTest, TimeScaleZeroHoldsTweensAndTheirStart) {
  GameObject* o = object("o");
  int completions = 0;
  tweens.moveLocalX(o, 10, 0.2f).setEase(Ease::Linear).onComplete([&] { ++completions; });
  rt.time().timeScale = 0.0f;
  frames(10);
  EXPECT_EQ(o->transform().localPosition().x, 0.0f);
  o->transform().setLocalPosition({4, 0, 0});  // moved while paused: the tween starts from here
  frames(10);
  EXPECT_EQ(completions, 0);
  rt.time().timeScale = 1.0f;
  frames(1);
  // Half of the 0.2 s from the new start: 4 + (10 - 4) * 0.5 = 7.
  EXPECT_NEAR(o->transform().localPosition().x, 7.0f, 1e-4f);
  frames(1);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, DelayWaitsAndReadsTheStartWhenItEnds) {
  GameObject* o = object("o");
  tweens.moveLocalX(o, 10, 1.0f).setEase(Ease::Linear).setDelay(0.5f);
  // 0.3 s, still inside the delay, so the move to 5 below comes before the start is read.
  frames(3);
  EXPECT_EQ(o->transform().localPosition().x, 0.0f);
  o->transform().setLocalPosition({5, 0, 0});
  frames(3);  // 0.6 s: 0.1 s into the run
  // 5 + (10 - 5) * 0.1 = 5.5. A start read at creation would give 1.
  EXPECT_NEAR(o->transform().localPosition().x, 5.5f, 1e-4f);
}

// Starts a tween of its local z to 12 units further every frame, as a driving car does.
class Driver : public Component {
 public:
  float moveTime = 30.0f;
  int completions = 0;
  // Leaves one more tween of the same property and id behind in each frame. moveTime is taken when
  // a tween starts, so a change affects only the tweens started later.
  void update() override {
    Tweens::current().moveLocalZ(transform(), transform().localPosition().z - 12.0f, moveTime).setId("1")
        .onComplete(*this, [this] { ++completions; });
  }
};

TEST_F(TweensTest, ATweenStartedEveryFrameAdvancesInItsFirstFrameAndDrivesSteadily) {
  GameObject* car = object("car");
  auto* driver = car->addComponent<Driver>();
  const float dt = 1.0f / 60.0f;
  float previous = 0.0f;
  for (int i = 0; i < 240; ++i) {
    rt.stepOnce(dt);
    const float z = car->transform().localPosition().z;
    // Out-quad starts at twice the mean speed: 12 units / 30 s * 2 = 0.8 units/s.
    EXPECT_NEAR(previous - z, 0.8f * dt, 0.8f * dt * 0.01f) << "frame " << i;
    previous = z;
  }
  // The older tweens no longer show, but each has a completion handler waiting for it, so none is
  // retired and all 240 stay active.
  EXPECT_EQ(tweens.activeCount(), 240u);
  driver->moveTime = 90.0f;  // slowed down: 12 units over 90 s
  rt.stepOnce(dt);
  // Only the newest tween shows, so the new speed applies at once: 2 * 12 / 90 units per second.
  EXPECT_NEAR(previous - car->transform().localPosition().z, 24.0f / 90.0f * dt, 1e-4f);
  driver->setEnabled(false);
  // The 240 from the loop and the one from the slower frame. The driver is disabled first so that
  // it adds no more.
  EXPECT_EQ(tweens.kill("1"), 241u);
}

TEST_F(TweensTest, SameFrameTweensOfOnePropertyApplyInStartOrder) {
  GameObject* o = object("o");
  Tween first = tweens.moveLocalX(o, 10, 1.0f).setEase(Ease::Linear).setId("a");
  tweens.moveLocalX(o, -10, 1.0f).setEase(Ease::Linear).setId("b");
  // The second tween starts from 0, where x was before this frame, not from the 1 that the first
  // would have written. That start would give 1 + (-10 - 1) * 0.1 = -0.1.
  frames(1);
  EXPECT_NEAR(o->transform().localPosition().x, -1.0f, 1e-5f);  // the later one wins
  tweens.kill("b");
  frames(1);
  EXPECT_NEAR(o->transform().localPosition().x, 2.0f, 1e-5f);  // the earlier one kept time from 0
  // Clears the last tween of this part, so it cannot write into the next one.
  first.kill();

  // Of one id, an overwritten tween that nothing waits for and that the newer one outlasts is
  // retired: it could never show again.
  o->transform().setLocalPosition({0, 0, 0});
  tweens.moveLocalX(o, 10, 1.0f).setEase(Ease::Linear).setId("car");
  tweens.moveLocalX(o, -10, 1.0f).setEase(Ease::Linear).setId("car");
  frames(1);
  EXPECT_EQ(tweens.activeCount(), 1u);
  EXPECT_NEAR(o->transform().localPosition().x, -1.0f, 1e-5f);
  EXPECT_EQ(tweens.kill("car"), 1u);

  // A later tween still in its delay does not hide an earlier one, and starts from where it left off.
  o->transform().setLocalPosition({0, 0, 0});
  tweens.moveLocalX(o, 10, 1.0f).setEase(Ease::Linear);
  tweens.moveLocalX(o, 0, 1.0f).setEase(Ease::Linear).setDelay(0.25f);
  // At 0.2 s the later tween is still waiting, so the earlier one shows. In the next frame the
  // delay ends and the later one takes over from 2, so the earlier one's 3 does not appear.
  frames(2);
  EXPECT_NEAR(o->transform().localPosition().x, 2.0f, 1e-4f);
  frames(1);
  EXPECT_NEAR(o->transform().localPosition().x, 1.9f, 1e-4f);  // 2 + (0 - 2) * 0.05
}

TEST_F(TweensTest, OverwrittenTweensStillComplete) {
  GameObject* officer = object("officer");
  int arrived = 0;
  // Five tweens of one property, started 0.1 s apart. Only the newest shows, but code may be
  // waiting for each of them, so all five have to report their end. The last is done after 0.9 s,
  // well within the 15 frames.
  for (int i = 0; i < 5; ++i) {
    tweens.moveLocal(officer, {0.798f, 0, -2.137f}, 0.5f).onComplete([&] { ++arrived; });
    frames(1);
  }
  frames(10);
  EXPECT_EQ(arrived, 5);
  EXPECT_EQ(officer->transform().localPosition(), Vec3(0.798f, 0, -2.137f));
}

TEST_F(TweensTest, ConcurrentAxesOfOneObjectBothApply) {
  GameObject* o = object("o");
  // y and z count as separate properties: neither tween overwrites the other, and each has to
  // leave the other's axis alone when it writes.
  tweens.moveLocalY(o, 1, 1.0f).setEase(Ease::Linear);
  tweens.moveLocalZ(o, 2, 1.0f).setEase(Ease::Linear);
  frames(5);
  expectVec(o->transform().localPosition(), {0, 0.5f, 1.0f});
}

TEST_F(TweensTest, ZeroDurationEndsInItsFirstFrame) {
  GameObject* o = object("o");
  int completions = 0;
  tweens.scaleLocal(o, {0, 0, 0}, 0.0f).onComplete([&] { ++completions; });
  // Even with no duration, nothing happens inside the call that starts the tween, so the caller
  // can still attach handlers. The value and the completion both come in the next frame.
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_EQ(o->transform().localScale(), Vec3(0));
  EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace dw
