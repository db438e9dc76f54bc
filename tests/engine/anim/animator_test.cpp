/*
 * Drives an Animator through small JSON controllers and checks the resulting state, parameters,
 * pose, events and root motion after time steps of known length. A Rig puts an animator, with a
 * body and a face to pose, into the fixture's Runtime; tests write parameters, call advance, then
 * read back. Tests of the animator alone call advance by hand, while tests of the whole pass add
 * AnimationSystem and call stepOnce. Parameter writes take effect on the state machine at the next
 * advance, so the order of write, advance and check matters throughout. Expected positions follow
 * from straight-line keys, such as 4 units over one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/blend_shapes.h"
#include "engine/core/log.h"
#include "tests/engine/anim/anim_test_support.h"

namespace dw {
namespace {

using animtest::Rig;

// Idle holds the body at x = 0; Walk moves it from 0 to 4 over a second; Jump lifts it.
const char* kStates = R"json({
  "parameters": [
    {"name": "Walk", "type": "bool"},
    {"name": "Blend", "type": "float"},
    {"name": "Count", "type": "int"},
    {"name": "Jump", "type": "trigger"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true, "tracks": [{"joint": "Body", "position": [[0, [0, 0, 0]]]}]},
    {"name": "Walk", "length": 1, "loop": true,
     "tracks": [{"joint": "Body", "position": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]},
    {"name": "Jump", "length": 0.5, "tracks": [{"joint": "Body", "position": [[0, [0, 1, 0]], [0.5, [0, 3, 0]]]}]}
  ],
  "states": [
    {"name": "Idle", "clip": "Idle"},
    {"name": "Walk", "clip": "Walk"},
    {"name": "Jump", "clip": "Jump"},
    {"name": "Fast", "clip": "Walk", "speed": 2},
    {"name": "Counted", "clip": "Walk"}
  ],
  "transitions": [
    {"from": "any", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "trigger"}]},
    {"from": "Jump", "to": "Idle", "exitTime": 0.9},
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "true"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "mode": "false"}]},
    {"from": "Idle", "to": "Fast", "conditions": [{"parameter": "Blend", "mode": "greater", "value": 0.5}]},
    {"from": "Fast", "to": "Idle", "conditions": [{"parameter": "Blend", "mode": "less", "value": 0.1}]},
    {"from": "Idle", "to": "Counted", "conditions": [{"parameter": "Count", "mode": "equals", "value": 3}]}
  ],
  "defaultState": "Idle"
})json";

// A step that takes an instant transition enters the new state at time 0, so the clip first moves
// one step later: two steps after setting Walk, the body is at 0.1 s and x = 0.4.
constexpr float kFrame = 0.1f;

// GoogleTest builds a new fixture for each test, so rt starts fresh every time, while several Rigs
// inside one test share it.
class AnimatorTest : public ::testing::Test {
 protected:
  // The quiet switch is global to the log, so TearDown has to turn it off again or later tests in
  // the same program would run silent too.
  void SetUp() override { log::setQuiet(true); }
  void TearDown() override { log::setQuiet(false); }
  Runtime rt;
};

TEST_F(AnimatorTest, ConditionsChooseTheTransition) {
  struct Case {
    const char* what;
    std::function<void(Animator&)> set;
    const char* expected;
  };
  // Each entry makes its change from Idle. Boundary values are paired with passing ones: "greater
  // 0.5" must accept 0.6 and refuse exactly 0.5, and "equals 3" must refuse 2.
  const std::vector<Case> cases = {
      {"bool true", [](Animator& a) { a.setBool("Walk", true); }, "Walk"},
      {"bool false holds", [](Animator& a) { a.setBool("Walk", false); }, "Idle"},
      {"float above", [](Animator& a) { a.setFloat("Blend", 0.6f); }, "Fast"},
      {"float at the threshold is not above", [](Animator& a) { a.setFloat("Blend", 0.5f); }, "Idle"},
      {"int equal", [](Animator& a) { a.setInteger("Count", 3); }, "Counted"},
      {"int different", [](Animator& a) { a.setInteger("Count", 2); }, "Idle"},
      {"trigger from any state", [](Animator& a) { a.setTrigger("Jump"); }, "Jump"},
      {"reset trigger", [](Animator& a) { a.setTrigger("Jump"); a.resetTrigger("Jump"); }, "Idle"},
      {"by id", [](Animator& a) { a.setBool(Animator::idOf("Walk"), true); }, "Walk"},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps a parameter set by one case from starting a transition in the
    // next.
    Rig rig(rt, kStates);
    // This step runs with default parameters, so the change below is tested on an animator already
    // playing Idle and not on one that has yet to start.
    rig.animator->advance(kFrame);
    c.set(*rig.animator);
    rig.animator->advance(kFrame);
    EXPECT_EQ(rig.animator->currentStateName(), c.expected) << c.what;
  }
}

// The Jump clip lasts 0.5 s and leaves at exit time 0.9, which is 0.45 s. The first step enters it
// at time 0, four more reach 0.4 s (0.8 of the clip) and stay, and the fifth reaches 0.5 s and
// returns to Idle.
TEST_F(AnimatorTest, TriggerIsUsedUpAndExitTimeReturns) {
  Rig rig(rt, kStates);
  rig.animator->setTrigger("Jump");
  rig.animator->advance(kFrame);
  EXPECT_EQ(rig.animator->currentStateName(), "Jump");
  // A trigger reads back through getBool. Taking the transition clears it, otherwise the "any"
  // transition could fire again on a later step.
  EXPECT_FALSE(rig.animator->getBool("Jump"));
  EXPECT_FLOAT_EQ(rig.body->transform().localPosition().y, 1.0f);  // the jump's first key
  for (int i = 0; i < 4; ++i) rig.animator->advance(kFrame);
  EXPECT_EQ(rig.animator->currentStateName(), "Jump");  // 0.4 of 0.5 s
  rig.animator->advance(kFrame);
  EXPECT_EQ(rig.animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ParametersReadBackAndUnknownNamesAreIgnored) {
  Rig rig(rt, kStates);
  EXPECT_EQ(Animator::idOf("Blend"), -575224968);  // the same id on every machine and run
  // Names and ids reach the same parameter: Blend is written by id and read by name, Count the
  // other way round.
  rig.animator->setFloat(Animator::idOf("Blend"), 0.25f);
  rig.animator->setInteger("Count", 7);
  EXPECT_FLOAT_EQ(rig.animator->getFloat("Blend"), 0.25f);
  EXPECT_EQ(rig.animator->getInteger(Animator::idOf("Count")), 7);
  rig.animator->setBool("Missing", true);
  // A write of the wrong type is dropped, not converted, so Walk keeps its default of false
  // although 1.0 would count as true.
  rig.animator->setFloat("Walk", 1.0f);  // wrong type
  EXPECT_FALSE(rig.animator->getBool("Walk"));
  EXPECT_FALSE(rig.animator->hasParameter("Missing"));
  rig.animator->advance(kFrame);
  // The mirror lists parameters in the order the controller declares them, as "name=value" text,
  // and the unknown name adds no entry.
  EXPECT_EQ(rig.animator->parameters,
            (std::vector<std::string>{"Walk=false", "Blend=0.25", "Count=7", "Jump=false"}));
  EXPECT_EQ(rig.animator->state, "Idle");
}

// One animator runs through all the steps, so each expected list also carries the values left by
// earlier steps. Their order cannot be changed without working out the expectations again.
TEST_F(AnimatorTest, MirrorsShowEveryChangeOfStateAndParameters) {
  Rig rig(rt, kStates);
  Animator& a = *rig.animator;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> parameters;
    const char* state;
  };
  // Blend stays below 0.5 so that Idle never leaves for Fast. Jump is entered in the sixth step,
  // and the two steps after it reach only 0.2 s, short of the 0.45 s exit, so the state stays
  // Jump. Count = 3 does nothing there because its transition starts only from Idle.
  const Step steps[] = {
      {"first frame", [] {}, {"Walk=false", "Blend=0", "Count=0", "Jump=false"}, "Idle"},
      {"one float", [&] { a.setFloat("Blend", 0.125f); }, {"Walk=false", "Blend=0.125", "Count=0", "Jump=false"}, "Idle"},
      {"the same value again", [&] { a.setFloat("Blend", 0.125f); }, {"Walk=false", "Blend=0.125", "Count=0", "Jump=false"},
       "Idle"},
      {"an int and the float twice",
       [&] {
         a.setInteger("Count", 2);
         a.setFloat("Blend", 0.25f);
         a.setFloat("Blend", 0.375f);
       },
       {"Walk=false", "Blend=0.375", "Count=2", "Jump=false"}, "Idle"},
      {"a bool that starts a transition", [&] { a.setBool("Walk", true); }, {"Walk=true", "Blend=0.375", "Count=2", "Jump=false"},
       "Walk"},
      {"a trigger the next transition uses", [&] { a.setTrigger("Jump"); }, {"Walk=true", "Blend=0.375", "Count=2", "Jump=false"},
       "Jump"},
      {"written from outside, then one change",
       [&] {
         // The mirrors are output only. Overwriting them changes neither parameters nor state, and
         // the next real change must rebuild the whole list, including entries such as Walk that
         // did not change themselves.
         a.parameters = {"edited"};
         a.state = "edited";
         a.setInteger("Count", 3);
       },
       {"Walk=true", "Blend=0.375", "Count=3", "Jump=false"}, "Jump"},
      {"negative zero prints apart", [&] { a.setFloat("Blend", -0.0f); }, {"Walk=true", "Blend=-0", "Count=3", "Jump=false"},
       "Jump"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    a.advance(kFrame);
    EXPECT_EQ(a.parameters, step.parameters);
    EXPECT_EQ(a.state, step.state);
  }
}

// The fade lasts 0.5 s between poses at x = 2 and x = 4. The step that starts it counts no fade
// time, so the three steps show weights 0, 0.5 and 1, which give x = 2, 3 and 4.
TEST_F(AnimatorTest, CrossFadeBlendsThePoses) {
  Rig rig(rt, R"json({
    "parameters": [{"name": "Go", "type": "trigger"}],
    "clips": [
      {"name": "Near", "length": 1, "loop": true, "tracks": [{"joint": "Body", "position": [[0, [2, 0, 0]]]}]},
      {"name": "Far", "length": 1, "loop": true, "tracks": [{"joint": "Body", "position": [[0, [4, 0, 0]]]}]}
    ],
    "states": [{"name": "Near", "clip": "Near"}, {"name": "Far", "clip": "Far"}],
    "transitions": [{"from": "Near", "to": "Far", "conditions": [{"parameter": "Go", "mode": "trigger"}], "duration": 0.5}]
  })json");
  rig.animator->setTrigger("Go");
  rig.animator->advance(0.25f);
  // During the fade the target is reported as the next state; it becomes the current state only
  // when the fade is complete.
  EXPECT_TRUE(rig.animator->isInTransition());
  EXPECT_EQ(rig.animator->nextStateName(), "Far");
  EXPECT_FLOAT_EQ(rig.bodyX(), 2.0f);  // the fade starts from the old pose
  rig.animator->advance(0.25f);
  EXPECT_NEAR(rig.bodyX(), 3.0f, 1e-5f);
  rig.animator->advance(0.25f);
  EXPECT_FALSE(rig.animator->isInTransition());
  EXPECT_EQ(rig.animator->currentStateName(), "Far");
  EXPECT_FLOAT_EQ(rig.bodyX(), 4.0f);
}

// Damping moves on inside setFloat, using the step passed to it, so no advance is needed here.
// Both cases run for many damping times, 2 s against 0.1 and 400 s against 25, which leaves the
// value within 0.001 of the target.
TEST_F(AnimatorTest, DampedFloatApproachesWithoutOvershoot) {
  struct Case {
    float dampTime, step;
    int frames;
  };
  // The second case is the walking man's: damping time 25 with a step of 40 frame times.
  for (const Case& c : {Case{0.1f, 1.0f / 60, 120}, Case{25.0f, 40.0f / 60, 600}}) {
    Rig rig(rt, kStates);
    float previous = 0;
    for (int i = 0; i < c.frames; ++i) {
      rig.animator->setFloat("Blend", 1.0f, c.dampTime, c.step);
      const float now = rig.animator->getFloat("Blend");
      // Comparing with the previous value catches any step backwards, and the upper limit catches
      // overshoot. ASSERT ends the test at the first bad frame, so a failure does not repeat
      // hundreds of times.
      ASSERT_GE(now, previous) << "damp " << c.dampTime << " frame " << i;
      ASSERT_LE(now, 1.0f);
      previous = now;
    }
    EXPECT_NEAR(previous, 1.0f, 1e-3f) << "damp " << c.dampTime;
    rig.animator->setFloat("Blend", 0.0f);  // a direct write stops the spring at once
    EXPECT_FLOAT_EQ(rig.animator->getFloat("Blend"), 0.0f);
  }
}

TEST_F(AnimatorTest, SpeedZeroFreezesPoseAndStateMachine) {
  Rig rig(rt, kStates);
  rig.animator->setBool("Walk", true);
  rig.animator->advance(kFrame);
  rig.animator->advance(kFrame);
  // Walk was entered on the first step and played for 0.1 s on the second, so the frozen pose is
  // in the middle of the movement, where any further progress would show.
  const float frozenX = rig.bodyX();
  const float frozenTime = rig.animator->normalizedTime();
  rig.animator->speed = 0;
  // The parameter is written while frozen and must be kept: the transition waits through ten steps
  // and is taken on the first one after speed returns to 1.
  rig.animator->setBool("Walk", false);
  for (int i = 0; i < 10; ++i) rig.animator->advance(kFrame);
  // Exact equality is intended, since a frozen animator must not drift even by rounding.
  EXPECT_EQ(rig.bodyX(), frozenX);
  EXPECT_EQ(rig.animator->normalizedTime(), frozenTime);
  EXPECT_EQ(rig.animator->currentStateName(), "Walk");
  rig.animator->speed = 1;
  rig.animator->advance(kFrame);
  EXPECT_EQ(rig.animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTime) {
  Rig rig(rt, kStates);
  rig.animator->setBool("Walk", true);
  rig.animator->advance(kFrame);  // enters Walk at time 0
  // Speed changes only after Walk has been entered, so just the next step is scaled: 0.2 s at 1.5
  // gives 0.3 of the one-second clip, and 0.3 * 4 = 1.2 units.
  rig.animator->speed = 1.5f;
  rig.animator->advance(0.2f);
  EXPECT_NEAR(rig.animator->normalizedTime(), 0.3f, 1e-6f);
  EXPECT_NEAR(rig.bodyX(), 1.2f, 1e-5f);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndOneShotHolds) {
  for (bool loop : {true, false}) {
    Rig rig(rt, std::string(R"json({
      "clips": [{"name": "Walk", "length": 1, "loop": )json") + (loop ? "true" : "false") + R"json(,
                 "tracks": [{"joint": "Body", "position": [[0, [0, 0, 0]], [1, [4, 0, 0]]]}]}],
      "states": [{"name": "Walk", "clip": "Walk"}]
    })json");
    // Walk is the default state, so no step is spent on entering it and all five count. At 1.25 s
    // the loop has wrapped to 0.25 s, x = 1, while the one-shot holds its last key at x = 4.
    for (int i = 0; i < 5; ++i) rig.animator->advance(0.25f);
    EXPECT_NEAR(rig.bodyX(), loop ? 1.0f : 4.0f, 1e-5f) << "loop " << loop;
  }
}

TEST_F(AnimatorTest, BlendTreeWeighsNeighbouringClips) {
  Rig rig(rt, R"json({
    "parameters": [{"name": "Blend", "type": "float"}],
    "clips": [
      {"name": "A", "length": 1, "loop": true, "tracks": [{"joint": "Body", "position": [[0, [0, 0, 0]]]}]},
      {"name": "B", "length": 1, "loop": true, "tracks": [{"joint": "Body", "position": [[0, [4, 0, 0]]]}]},
      {"name": "C", "length": 1, "loop": true, "tracks": [{"joint": "Body", "position": [[0, [10, 0, 0]]]}]}
    ],
    "states": [{"name": "Move", "blendTree": {"parameter": "Blend", "children": [
      {"clip": "A", "threshold": 0}, {"clip": "B", "threshold": 1}, {"clip": "C", "threshold": 2}]}}]
  })json");
  struct Case {
    float blend, x;
  };
  // Only the two clips around the value are mixed: 1.5 lies halfway between B and C, giving 4 +
  // 0.5 * 6 = 7. Values outside the thresholds hold the end clip, so -1 gives 0 and 3 gives 10.
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 1}, Case{1, 4}, Case{1.5f, 7}, Case{3, 10}}) {
    rig.animator->setFloat("Blend", c.blend);
    rig.animator->advance(kFrame);
    EXPECT_NEAR(rig.bodyX(), c.x, 1e-5f) << "blend " << c.blend;
  }
}

// Weights run from 0 to 100, so half a second into the clip gives 50. Shape 0 has no keys and must
// stay at 0, which shows that the index is respected.
TEST_F(AnimatorTest, BlendShapeWeightsReachTheMesh) {
  Rig rig(rt, R"json({
    "clips": [{"name": "Breathe", "length": 1,
               "blendShapes": [{"mesh": "Body/Face", "index": 1, "keys": [[0, 0], [1, 100]]}]}],
    "states": [{"name": "Breathe", "clip": "Breathe"}]
  })json");
  rig.animator->advance(0.5f);
  auto* shapes = rig.face->getComponent<BlendShapes>();
  ASSERT_NE(shapes, nullptr);
  EXPECT_FLOAT_EQ(shapes->weight(1), 50.0f);
  EXPECT_FLOAT_EQ(shapes->weight(0), 0.0f);
}

// ---- events ----

std::vector<std::string> g_calls;

// Its methods only append to g_calls, so the list records both which events fired and in what
// order.
class EventProbe : public Component {
 public:
  void TurnLeft() { g_calls.push_back("left"); }
  void TurnRight() { g_calls.push_back("right"); }
};

// Has none of the methods the clip names. It is added to the object before EventProbe, so an event
// must pass over it and still find the right component.
class Bystander : public Component {
 public:
  void Other() { g_calls.push_back("other"); }
};

TEST_F(AnimatorTest, EventsFireOncePerPassOnTheirMethod) {
  // The static makes registration happen once in the process, even when GoogleTest repeats the
  // test.
  static const bool registered = [] {
    TypeRegistry::global().add<EventProbe>("AnimTestEventProbe").method("TurnLeft", &EventProbe::TurnLeft)
        .method("TurnRight", &EventProbe::TurnRight);
    TypeRegistry::global().add<Bystander>("AnimTestBystander").method("Other", &Bystander::Other);
    return true;
  }();
  (void)registered;
  for (bool loop : {true, false}) {
    // g_calls outlives the rigs, so the first pass's calls must be removed before the second pass
    // is recorded.
    g_calls.clear();
    Rig rig(rt, std::string(R"json({
      "clips": [{"name": "Turn", "length": 1, "loop": )json") + (loop ? "true" : "false") + R"json(,
                 "tracks": [{"joint": "Body", "position": [[0, [0, 0, 0]]]}],
                 "events": [{"time": 0.75, "method": "TurnRight"}, {"time": 0.25, "method": "TurnLeft"},
                            {"time": 1, "method": "Missing"}]}],
      "states": [{"name": "Turn", "clip": "Turn"}]
    })json");
    rig.dog->addComponent<Bystander>();
    rig.dog->addComponent<EventProbe>();
    for (int i = 0; i < 9; ++i) rig.animator->advance(0.25f);  // 2.25 s
    // The clip lists its events out of time order, yet they must fire by time. In 2.25 s the loop
    // passes 0.25 three times and 0.75 twice, giving five calls; the one-shot passes each once.
    // The event at time 1 names a method neither component has and must leave no call.
    const std::vector<std::string> expected =
        loop ? std::vector<std::string>{"left", "right", "left", "right", "left"}
             : std::vector<std::string>{"left", "right"};
    EXPECT_EQ(g_calls, expected) << "loop " << loop;
  }
}

// ---- root motion ----

class MotionTaker : public Component {
 public:
  int calls = 0;
  // Taking the callback makes this component responsible for the motion: it applies the rotation
  // and leaves the position alone, so the clip's walk has no effect on the object.
  void onAnimatorMove() override {
    ++calls;
    auto* animator = getComponent<Animator>();
    transform().setRotation(animator->rootRotation());
  }
};

// Adds 10 degrees on each update, before the animation pass, so a test can tell whether the clip's
// turn is added to a turn made in the same frame or replaces it.
class Turner : public Component {
 public:
  void update() override { transform().rotate(Vec3(0, 10, 0)); }
};

// Walks 2 units forward and turns 90 degrees each second, on a loop.
#define ROOT_KEYS R"({"position": [[0, [0, 0, 0]], [1, [0, 0, 2]]], "rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]})"
const char* kRootMotionKeys = ROOT_KEYS;
// The keys are joined in as a literal, which the compiler can concatenate; a const char* variable
// could not be used in that place.
const char* kRootMotion = R"({"clips": [{"name": "Walk", "length": 1, "loop": true, "root": )" ROOT_KEYS R"(}],
  "states": [{"name": "Walk", "clip": "Walk"}]})";
#undef ROOT_KEYS

float yawOf(Quat q) { return math::toEuler(q).y; }

// The clip moves 0.5 units along its own z in 0.25 s. The object faces +x, so the step comes out
// as (0.5, 0, 0) in the world, and the 22.5 degree turn added to 90 gives 112.5.
TEST_F(AnimatorTest, RootMotionDeltasAndRootPlacement) {
  Rig rig(rt, kRootMotion);
  rig.dog->transform().setPosition(Vec3(1, 0, 0));
  rig.dog->transform().setEulerAngles(Vec3(0, 90, 0));  // facing +x
  rig.animator->advance(0.25f);
  EXPECT_NEAR(glm::distance(rig.animator->deltaPosition(), Vec3(0.5f, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(yawOf(rig.animator->deltaRotation()), 22.5f, 1e-3f);
  EXPECT_NEAR(yawOf(rig.animator->rootRotation()), 112.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(rig.animator->rootPosition(), Vec3(1.5f, 0, 0)), 0.0f, 1e-5f);
  // Without applyRootMotion and without a taker, the object stays where it is.
  EXPECT_EQ(rig.dog->transform().position(), Vec3(1, 0, 0));
}

TEST_F(AnimatorTest, RootMotionAcrossTheEndOfTheClip) {
  struct Case {
    const char* what;
    bool loop;
    const char* root;
    float distance, yaw;
  };
  // From 0.9 s to 1.1 s of a one-second clip: a loop carries on from its start, a one-shot stops.
  const std::vector<Case> cases = {
      {"straight walk, looping", true, R"({"position": [[0, [0, 0, 0]], [1, [0, 0, 2]]]})", 0.4f, 0.0f},
      {"straight walk, once", false, R"({"position": [[0, [0, 0, 0]], [1, [0, 0, 2]]]})", 0.2f, 0.0f},
      {"turn on the spot, looping", true, R"({"rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]})", 0.0f, 18.0f},
      {"turn on the spot, once", false, R"({"rotation": [[0, [0, 0, 0]], [1, [0, 90, 0]]]})", 0.0f, 9.0f},
      // Crab-walk along the clip's z while turning: the two 0.2-unit steps either side of the loop point
      // are measured in the root's own axes, 81 and 0 degrees into their turns, so they end up 90 degrees apart.
      {"walk and turn, looping", true, kRootMotionKeys, 0.2f * std::sqrt(2.0f), 18.0f},
  };
  for (const Case& c : cases) {
    Rig rig(rt, std::string(R"({"clips": [{"name": "Walk", "length": 1, "loop": )") + (c.loop ? "true" : "false") +
                    R"(, "root": )" + c.root + R"(}], "states": [{"name": "Walk", "clip": "Walk"}]})");
    rig.animator->advance(0.9f);
    // The deltas describe only the latest advance, so the 0.9 s before it do not count: a looping
    // straight walk gives 0.2 * 2 = 0.4 units, and the one-shot stops after 0.1 * 2 = 0.2.
    rig.animator->advance(0.2f);
    EXPECT_NEAR(glm::length(rig.animator->deltaPosition()), c.distance, 1e-4f) << c.what;
    // Euler angles can come back a full turn away from the expected value, so the yaw is wrapped
    // before it is compared.
    EXPECT_NEAR(math::wrap180(yawOf(rig.animator->deltaRotation())), c.yaw, 1e-3f) << c.what;
  }
}

TEST_F(AnimatorTest, RootMotionGoesToTheTakerOrMovesTheObject) {
  animtest::registerOnce();
  static const bool registered = [] {
    TypeRegistry::global().add<MotionTaker>("AnimTestMotionTaker");
    TypeRegistry::global().add<Turner>("AnimTestTurner");
    return true;
  }();
  (void)registered;
  rt.add<AnimationSystem>(Phase::Animation);
  constexpr float dt = 0.1f;

  // applyRootMotion with no taker: the object walks and turns.
  Rig walker(rt, kRootMotion);
  walker.animator->applyRootMotion = true;
  // A taker that turns the object itself: position stays, its own turn and the clip's both count.
  Rig taken(rt, kRootMotion);
  taken.animator->applyRootMotion = true;
  taken.dog->addComponent<Turner>();
  auto* taker = taken.dog->addComponent<MotionTaker>();

  // One stepOnce runs component updates first and the animation pass after them, with the time
  // step passed here.
  rt.stepOnce(dt);
  EXPECT_NEAR(walker.dog->transform().position().z, 0.2f, 1e-5f);
  EXPECT_NEAR(walker.dog->transform().eulerAngles().y, 9.0f, 1e-3f);
  EXPECT_EQ(taker->calls, 1);
  // applyRootMotion is on here too, but the taker comes first: without it the object would have
  // walked as the other one did.
  EXPECT_EQ(taken.dog->transform().position(), Vec3(0));
  // The sum comes out only if rootRotation starts from the object's rotation after this frame's
  // update; taken from before it, the result would be 9.
  EXPECT_NEAR(taken.dog->transform().eulerAngles().y, 19.0f, 1e-3f);  // 10 from update + 9 from the clip
}

// ---- the animation pass ----

TEST_F(AnimatorTest, PassSkipsDisabledAnimatorsAndInactiveObjects) {
  rt.add<AnimationSystem>(Phase::Animation);
  Rig disabled(rt, kStates);
  Rig inactive(rt, kStates);
  Rig running(rt, kStates);
  // All three get the same input, so any difference in the results comes from the enabled and
  // active flags alone.
  for (Rig* r : {&disabled, &inactive, &running}) r->animator->setBool("Walk", true);
  disabled.animator->setEnabled(false);
  inactive.dog->setActive(false);
  for (int i = 0; i < 3; ++i) rt.stepOnce(kFrame);
  EXPECT_EQ(disabled.animator->currentStateName(), "Idle");
  EXPECT_EQ(disabled.animator->normalizedTime(), 0.0f);
  EXPECT_EQ(inactive.animator->normalizedTime(), 0.0f);
  EXPECT_EQ(running.animator->currentStateName(), "Walk");
  EXPECT_GT(running.bodyX(), 0.0f);
  disabled.animator->setEnabled(true);
  // The Walk write made before disabling was kept, so a single step after enabling is enough to
  // take the transition.
  rt.stepOnce(kFrame);
  EXPECT_EQ(disabled.animator->currentStateName(), "Walk");
}

TEST_F(AnimatorTest, SameInputsGiveTheSamePoses) {
  const auto run = [] {
    // Each run builds its own Runtime, so nothing left over from the first run can reach the
    // second.
    Runtime local;
    local.add<AnimationSystem>(Phase::Animation);
    Rig rig(local, kStates);
    Rig walker(local, kRootMotion);
    walker.animator->applyRootMotion = true;
    std::vector<float> trace;
    for (int frame = 0; frame < 240; ++frame) {
      // The uneven periods of 37 and 53 frames make walk changes and jumps fall at different
      // points of the clips. Walk is switched on at frames 0, 74, 148 and 222 and off at 37, 111
      // and 185.
      if (frame % 37 == 0) rig.animator->setBool("Walk", frame % 74 == 0);
      if (frame % 53 == 0) rig.animator->setTrigger("Jump");
      rig.animator->setFloat("Blend", 1.0f, 0.3f, 1.0f / 60);
      local.stepOnce(1.0f / 60);
      const Vec3 p = rig.body->transform().localPosition();
      const Vec3 w = walker.dog->transform().position();
      const Quat q = walker.dog->transform().rotation();
      trace.insert(trace.end(), {p.x, p.y, p.z, w.x, w.y, w.z, q.x, q.y, q.z, q.w});
    }
    return trace;
  };
  const auto first = run();
  const auto second = run();
  // Equal sizes must be certain before memcmp, which reads the first length from both arrays.
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes asks for identical bits: even 0 and -0, which compare equal as floats, would
  // count as a difference.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// An edited asset (live reload): the walk now covers 8 units, Blend became an int, Count is gone.
TEST_F(AnimatorTest, AnEditedControllerCarriesOnFromTheStateAndParametersOfTheOldOne) {
  Rig rig(rt, kStates);
  rig.animator->setBool("Walk", true);
  // 0.3 is below the threshold for Fast, and the 2 below is not the 3 that Counted needs, so Walk
  // is the only transition out of Idle that can be taken.
  rig.animator->setFloat("Blend", 0.3f);
  rig.animator->setInteger("Count", 2);
  rig.animator->advance(kFrame);
  rig.animator->advance(kFrame);
  ASSERT_EQ(rig.animator->currentStateName(), "Walk");
  std::string edited = kStates;
  // Each replace changes the first match only, and its length must equal that of the searched
  // text. If kStates changes so that find has no match, replace throws std::out_of_range and the
  // test fails here.
  edited.replace(edited.find("[1, [4, 0, 0]]"), 14, "[1, [8, 0, 0]]");
  edited.replace(edited.find("{\"name\": \"Blend\", \"type\": \"float\"}"), 34, "{\"name\": \"Blend\", \"type\": \"int\"}");
  // With Blend an int, its two thresholds become whole numbers as well.
  edited.replace(edited.find("\"value\": 0.5"), 12, "\"value\": 1");
  edited.replace(edited.find("\"value\": 0.1"), 12, "\"value\": 0");
  rig.animator->replaceController(animtest::controllerFrom(edited));
  EXPECT_EQ(rig.animator->currentStateName(), "Walk");
  EXPECT_TRUE(rig.animator->getBool("Walk"));
  EXPECT_EQ(rig.animator->getInteger("Blend"), 0) << "a parameter whose type changed starts from its default";
  // Count keeps its name and type in the edited text, so its value is carried over.
  EXPECT_EQ(rig.animator->getInteger("Count"), 2);
  // No advance has run since the replacement, so the body still shows the old clip's pose: x = 0.4
  // over 4 units gives 0.1 s. The next step must then show 8 * (0.1 + 0.1) = 1.6.
  const float reached = rig.bodyX() / 4;  // the old walk's time
  ASSERT_GT(reached, 0.0f);
  rig.animator->advance(kFrame);
  EXPECT_NEAR(rig.bodyX(), 8 * (reached + kFrame), 1e-4f) << "the new clip plays on from the time the old one reached";

  // A state the new version has not: its default state.
  std::string renamed = edited;
  // The search includes the clip as well as the name, so it finds the state and not the parameter
  // or clip also called Walk. The two transitions are renamed with it so that they still refer to
  // an existing state.
  renamed.replace(renamed.find("{\"name\": \"Walk\", \"clip\": \"Walk\"}"), 32, "{\"name\": \"Stroll\", \"clip\": \"Walk\"}");
  renamed.replace(renamed.find("\"to\": \"Walk\""), 12, "\"to\": \"Stroll\"");
  renamed.replace(renamed.find("\"from\": \"Walk\""), 14, "\"from\": \"Stroll\"");
  rig.animator->replaceController(animtest::controllerFrom(renamed));
  // Checked before any advance, because Walk is still true and the next step could already leave
  // Idle for Stroll.
  EXPECT_EQ(rig.animator->currentStateName(), "Idle");
}

}  // namespace
}  // namespace dw
