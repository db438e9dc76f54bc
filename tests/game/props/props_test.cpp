// Prop behaviours over scripted frames: tween targets, eases and ids, per-frame increments, the
// breathing cycle, the swing phases, bobbing, and the gauge needle's protocol with its 2D trigger.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/tween/ease.h"
#include "game/props/auto_rotate.h"
#include "game/props/auto_scale.h"
#include "game/props/cone_up_down.h"
#include "game/props/left_and_right.h"
#include "game/props/male_move.h"
#include "game/props/obstacle_rotate.h"
#include "game/props/scale_change.h"
#include "game/props/scale_change13.h"
#include "game/props/scale_change9.h"
#include "game/props/slide_eight.h"
#include "game/props/slide_hand.h"
#include "game/props/slide_two.h"
#include "game/props/ui_rotate.h"
#include "game/props/up_and_down.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

// Frames of 0.05 s make tween durations whole numbers of frames.
constexpr float kStep = 0.05f;

// Each test builds its props in an empty spot of the fixture's scene, steps whole frames of 0.05 s
// and compares transforms, tween ids or component fields. The helper that takes seconds rounds to
// the nearest frame, because a float quotient such as 0.7 / 0.05 may land just under 14 and would
// otherwise lose a frame.
class PropsTest : public gametest::ControlsTest {
 protected:
  GameObject* prop(const std::string& name = "Prop") { return rt.scene().createObject(name); }
  /// Runs `seconds` of 0.05 s frames.
  void run(float seconds) { frame(static_cast<int>(seconds / kStep + 0.5f), kStep); }
  Transform& t(GameObject* o) { return o->transform(); }
};

// The expected scale at the end of the growing and shrinking halves, the seconds each half takes,
// and whether the ease is the in-out quartic.
struct PulseCase {
  const char* type;
  float peak, rest, half;
  bool quartic;
};

TEST_F(PropsTest, PulsesGrowThenShrinkWithZFlattened) {
  const PulseCase cases[] = {
      {"AutoScale", 1.3f, 1.0f, 0.7f, false},
      {"ScaleChange", 0.75f, 0.7f, 0.5f, false},
      {"ScaleChange13", 1.15f, 1.0f, 0.8f, true},
      {"ScaleChange9", 0.6f, 0.45f, 0.5f, true},
  };
  for (const PulseCase& c : cases) {
    SCOPED_TRACE(c.type);
    GameObject* o = prop(c.type);
    // Created by registered type name, so one loop can cover four unrelated component classes.
    o->addComponent(TypeRegistry::global().create(c.type));
    const Vec3 start = t(o).localScale();
    const int n = static_cast<int>(c.half / kStep + 0.5f);
    frame(1, kStep);  // start schedules the first pulse for the next frame
    // A quarter of the way in time: the in-out quartic has barely moved, the default ease is well on.
    frame(n / 4, kStep);
    // The fraction of the way from start to peak. It also works when the peak lies below the
    // start: going from 1 to 0.75 makes both differences negative, and the share still runs from 0
    // to 1.
    const float share = (t(o).localScale().x - start.x) / (c.peak - start.x);
    if (c.quartic) {
      // With n = 16 this is 4 frames, a quarter of the time, where an in-out quartic gives 8 *
      // 0.25^4 = 0.03.
      EXPECT_LT(share, 0.1f);
    } else {
      // With n = 14 this is 3 frames, where a linear ease would give only 0.21, so the default
      // ease must start fast.
      EXPECT_GT(share, 0.35f);
    }
    frame(n - n / 4, kStep);
    EXPECT_NEAR(t(o).localScale().x, c.peak, 1e-3f);
    EXPECT_NEAR(t(o).localScale().y, c.peak, 1e-3f);
    EXPECT_NEAR(t(o).localScale().z, 0.0f, 1e-3f);
    // One frame less than a full half, which is why the resting scale is compared within 0.02 and
    // not 0.001.
    run(c.half - kStep);
    EXPECT_NEAR(t(o).localScale().x, c.rest, 0.02f);
    EXPECT_NEAR(t(o).localScale().z, 0.0f, 1e-3f);
    rt.scene().destroy(o);
    frame();
  }
}

TEST_F(PropsTest, SlidesAlongTheLocalX) {
  GameObject* eight = prop("Eight");
  t(eight).setLocalPosition(Vec3(0, 7, 0));
  eight->addComponent<SlideEight>();
  GameObject* two = prop("Two");
  two->addComponent<SlideTwo>();
  // Each slide takes 40 frames; the next starts in the frame after a completion and advances at once.
  const float twoTargets[] = {345, -312, 345, -312, 345};
  // 40 frames of 0.05 s are one slide of 2 s. SlideTwo alternates between its two targets and
  // makes five slides in all.
  for (int i = 0; i < 5; ++i) {
    frame(40, kStep);
    EXPECT_NEAR(t(two).localPosition().x, twoTargets[i], 1e-2f) << "slide " << i;
    if (i == 0) {
      // Its repeating step began one frame later: one frame short of 345.
      EXPECT_NEAR(t(eight).localPosition().x, 345.0f, 0.5f);
    }
  }
  // Long enough for a sixth slide, which would have carried it to -312.
  run(2.0f);
  EXPECT_NEAR(t(two).localPosition().x, 345.0f, 1e-2f) << "SlideTwo stays at its last target";
  EXPECT_EQ(t(eight).localPosition().y, 7.0f);
}

struct HandCase {
  SlideType type;
  float target;
  int id;
};

// All four directions move the hand along its local x, even Down and Up, while y keeps its 20. The
// direction only selects the target and the tween id.
TEST_F(PropsTest, SlideHandTagsEachStepAndSnapsBack) {
  const HandCase cases[] = {{SlideType::Down, -308, 1}, {SlideType::Up, 348, 2}, {SlideType::Left, -316, 3},
                            {SlideType::Right, 341, 4}};
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.id);
    GameObject* o = prop("Hand");
    t(o).setLocalPosition(Vec3(10, 20, 0));
    o->addComponent<SlideHand>()->slideType = c.type;
    frame(2, kStep);
    EXPECT_TRUE(tweens->isActive(TweenId(c.id)));
    EXPECT_FALSE(tweens->isActive(TweenId(std::to_string(c.id)))) << "numeric ids, not text";
    // With the two frames above this makes 38 of about 40, so the hand is close to its target but
    // has not yet snapped back.
    frame(36, kStep);
    EXPECT_NEAR(t(o).localPosition().x, c.target, 3.0f) << "almost there";
    // The slide completes as the next one begins: back at the start, then one frame on towards the target.
    bool snapped = false;
    for (int f = 0; f < 5 && !snapped; ++f) {
      frame(1, kStep);
      // A hand still at its target is more than 300 away from 10, so a distance under 40 can only
      // mean it returned. The margin leaves room for the first step of the next slide.
      snapped = std::abs(t(o).localPosition().x - 10.0f) < 40.0f;
    }
    EXPECT_TRUE(snapped) << "back at the start when the slide completes";
    EXPECT_EQ(t(o).localPosition().y, 20.0f);
    rt.scene().destroy(o);
    frame();
  }
  // The two combined modes have no slide of their own: the hand stays put and no call is left
  // pending.
  for (SlideType still : {SlideType::Up_Down, SlideType::Left_Right}) {
    GameObject* o = prop("Still");
    auto* hand = o->addComponent<SlideHand>();
    hand->slideType = still;
    run(3.0f);
    EXPECT_EQ(t(o).localPosition(), Vec3(0));
    EXPECT_FALSE(hand->isInvoking());
  }
}

TEST_F(PropsTest, PerFrameWalkAndSpin) {
  GameObject* walker = prop("Walker");
  walker->addComponent<MaleMove>();
  // At heading 0 local and world axes agree, so the first walker cannot tell which one is used;
  // this turned one can.
  GameObject* turned = prop("Turned");
  t(turned).setEulerAngles(Vec3(0, 90, 0));
  turned->addComponent<MaleMove>();
  GameObject* spinner = prop("Spinner");
  spinner->addComponent<ObstacleRotate>();
  frame(20, kStep);  // one second
  EXPECT_NEAR(t(walker).position().z, 1.0f, 1e-4f);
  // The forward (+x) taken in the object's own axes points along -z in the world.
  EXPECT_NEAR(t(turned).position().z, -1.0f, 1e-4f);
  EXPECT_NEAR(t(turned).position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(t(spinner).localEulerAngles().x, 20.0f, 1e-3f) << "1 degree a frame, whatever the frame time";
}

TEST_F(PropsTest, BreathingCycleLastsTwoHundredAndOneFrames) {
  GameObject* o = prop("Breather");
  auto* mesh = o->addComponent<SkinnedMeshRenderer>();
  auto* box = o->addComponent<BoxCollider>();
  // Three different sizes, so the checks at the end show that only the width is driven.
  box->size = Vec3(1, 2, 3);
  auto* breath = o->addComponent<LeftAndRight>();
  std::vector<float> weights;
  float lowest = 1e9f, highest = -1e9f;
  // Two whole cycles. In one, the weight shows 0 to 99 in frames 0 to 99, 100 in frame 100, 99
  // down to 1 in frames 101 to 199, and 1 once more in frame 200: 201 frames.
  for (int f = 0; f < 402; ++f) {
    frame(1, kStep);
    weights.push_back(mesh->blendShapeWeight(0));
    lowest = std::min(lowest, box->size.x);
    highest = std::max(highest, box->size.x);
    if (f == 0) {
      EXPECT_FLOAT_EQ(box->size.x, LeftAndRight::kMinWidth) << "0.065 is clamped up";
    }
    if (f == 100) {  // NOLINT
      EXPECT_EQ(weights[100], 100.0f) << "100 in the turning frame, one after 99";
      // The component's own weight is already back at 99 while the mesh still shows 100, so the
      // two differ in this frame.
      EXPECT_EQ(breath->weight(), 99.0f);
    }
  }
  EXPECT_EQ(weights[99], 99.0f);
  EXPECT_EQ(weights[199], 1.0f);
  EXPECT_EQ(weights[200], 1.0f) << "the frame that turns back changes nothing";
  EXPECT_EQ(weights[201], 0.0f);
  for (int f = 0; f < 201; ++f) EXPECT_EQ(weights[f], weights[f + 201]) << "frame " << f;
  EXPECT_GE(lowest, LeftAndRight::kMinWidth);
  EXPECT_LE(highest, LeftAndRight::kMaxWidth);
  // The widest box is 100 steps of 0.065 above 2.445091, that is 8.945091.
  EXPECT_NEAR(highest, 2.445091f + 100 * 0.065f, 1e-3f);
  EXPECT_EQ(box->size.y, 2.0f);
  EXPECT_EQ(box->size.z, 3.0f);
}

TEST_F(PropsTest, SwingTurnsOneWayThenTheOtherFaster) {
  GameObject* o = prop("Swing");
  auto* swing = o->addComponent<UIRotate>();
  frame(1, kStep);
  EXPECT_NEAR(t(o).localEulerAngles().z, 0.0f, 1e-4f) << "the first step turns by 0";
  frame(415, kStep);
  EXPECT_EQ(swing->angle, -416.0f);
  const float turned = math::wrap180(t(o).localEulerAngles().z);
  // Each frame turns by 0.001 times the angle, which then drops by 1. Over 416 frames the angles 0
  // to -415 add up to -86320, a turn of -86.32 degrees.
  EXPECT_NEAR(turned, -0.001f * 415 * 416 / 2, 0.1f);
  // The second phase counts up by 1 a frame, so it needs over 400 frames to climb from below -416
  // past zero.
  frame(600, kStep);
  EXPECT_GT(swing->angle, 0.0f) << "the second phase has no bound";

  GameObject* fast = prop("Fast");
  auto* second = fast->addComponent<UIRotate>();
  second->angle = -500;
  frame(1, kStep);
  EXPECT_NEAR(math::wrap180(t(fast).localEulerAngles().z), -0.5f, 1e-3f) << "straight into the second phase";
  EXPECT_EQ(second->angle, -499.0f);
}

TEST_F(PropsTest, BobbingWaitsOneThresholdThenGoesDownAndUp) {
  GameObject* cone = prop("Cone");
  t(cone).setLocalPosition(Vec3(1, 2, 3));
  cone->addComponent<ConeUpDown>();
  GameObject* parent = prop("Raised");
  t(parent).setPosition(Vec3(0, 10, 0));
  // The sign starts at local height 0.3 but world height 10.3. A target taken from the local
  // height would keep it near 0.28, well under the 1.0 checked at the end.
  GameObject* sign = rt.scene().createObject("Sign", parent);
  t(sign).setLocalPosition(Vec3(0, 0.3f, 0));
  sign->addComponent<UpAndDown>();
  frame(20, kStep);  // 1 s: the cone's threshold is not yet passed
  EXPECT_EQ(t(cone).localPosition(), Vec3(1, 2, 3));
  // One frame to cross the threshold and 20 for the tween, which lowers the cone by 0.5.
  frame(21, kStep);  // past it: one second of tween down
  EXPECT_NEAR(t(cone).localPosition().y, 1.5f, 1e-3f);
  frame(21, kStep);  // the next threshold passes about a second after the last one
  EXPECT_NEAR(t(cone).localPosition().y, 2.0f, 1e-2f) << "back up after the next threshold";
  // The sign's down target is taken from its world height: 10.3 - 0.02, set as a local height.
  EXPECT_GT(t(sign).localPosition().y, 1.0f);
}

// The needle is a thin trigger box at the origin, 0.2 wide and 2 high, and the zones are unit
// boxes without the trigger flag. Angles are wrapped to half a turn either way, so a swing to the
// right reads -86 and not 274.
class NeedleTest : public PropsTest {
 protected:
  NeedleTest() {
    needle = prop("Needle");
    auto* shape = needle->addComponent<BoxCollider2D>();
    shape->isTrigger = true;
    shape->size = Vec2(0.2f, 2);
    rotate = needle->addComponent<AutoRotate>();
  }
  GameObject* zone(const std::string& name, Vec3 at) {
    GameObject* o = prop(name);
    t(o).setPosition(at);
    o->addComponent<BoxCollider2D>()->size = Vec2(1);
    return o;
  }
  float z() const { return math::wrap180(needle->transform().eulerAngles().z); }
  GameObject* needle = nullptr;
  AutoRotate* rotate = nullptr;
};

// The swing has two halves with text ids, unlike the slide hand's numbers: "1" goes to -86 and "2"
// comes back to 86. At 2 s each they fill the four seconds; the last check falls at frame 84, or
// 4.2 s.
TEST_F(NeedleTest, SwingsThroughBothIdsAndRestartsEveryFourSeconds) {
  frame(1, kStep);
  EXPECT_TRUE(tweens->isActive(TweenId("1")));
  frame(39, kStep);  // the first half swing completes in its 40th frame
  EXPECT_NEAR(z(), -86.0f, 1e-2f);
  EXPECT_TRUE(tweens->isActive(TweenId("2")));
  frame(39, kStep);
  EXPECT_NEAR(z(), 86.0f, 0.5f);
  EXPECT_FALSE(tweens->isActive(TweenId("1")));
  frame(5, kStep);
  EXPECT_TRUE(tweens->isActive(TweenId("1"))) << "a new swing just after the last one ended";
}

TEST_F(NeedleTest, ControllersStopAndRestartIt) {
  frame(1, kStep);
  run(1.0f);
  // Either half could be running when a controller steps in, so both ids are killed. Setting the
  // flag then keeps the component from starting another swing.
  tweens->kill(TweenId("1"));
  tweens->kill(TweenId("2"));
  rotate->isTrigger = true;
  const float stopped = z();
  const float counted = rotate->delayTime;
  // Longer than the four-second period, so a count that went on would have started a new swing.
  run(6.0f);
  EXPECT_EQ(z(), stopped);
  EXPECT_EQ(rotate->delayTime, counted) << "no counting while stopped";
  rotate->isTrigger = false;
  // Past the four seconds already, so the next frame starts a swing at once instead of after a
  // full wait, and the count returns to 0.
  rotate->delayTime = 4.1f;
  frame(1, kStep);
  EXPECT_TRUE(tweens->isActive(TweenId("1")));
  EXPECT_EQ(rotate->delayTime, 0.0f);
}

TEST_F(NeedleTest, OnlyTheTriggerZoneAllowsABite) {
  // This is the component's own stop flag, not the collider's trigger flag of the same name.
  rotate->isTrigger = true;  // hold the needle still; the zones move instead
  GameObject* target = zone("Trigger", Vec3(5, 0, 0));
  GameObject* other = zone("Other", Vec3(-5, 0, 0));
  frame(2, kStep);
  EXPECT_FALSE(rotate->isCanBite);
  t(other).setPosition(Vec3(0, 0.5f, 0));
  frame(2, kStep);
  EXPECT_FALSE(rotate->isCanBite) << "other names change nothing";
  t(target).setPosition(Vec3(0, -0.5f, 0));
  frame(2, kStep);
  EXPECT_TRUE(rotate->isCanBite);
  // Both zones overlapped the needle until now, one on its upper half and one on its lower. The
  // exit of the other zone must not clear what the trigger zone set.
  t(other).setPosition(Vec3(-5, 0, 0));
  frame(2, kStep);
  EXPECT_TRUE(rotate->isCanBite);
  t(target).setPosition(Vec3(5, 0, 0));
  frame(2, kStep);
  EXPECT_FALSE(rotate->isCanBite) << "leaving the zone clears it, swing stopped or not";
}

}  // namespace
}  // namespace dw
