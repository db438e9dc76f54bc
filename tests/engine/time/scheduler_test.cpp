/*
 * Checks in which frame delayed and repeating calls run, and which calls a cancel, a destroyed
 * owner, a stopped clock or a pause holds back. The fixture steps a Runtime by hand in frames of
 * 0.25 s. A Stepper writes its label and the current frame number to a shared log, and the tests
 * compare that whole log, so a missing, extra or misordered run fails. Frame numbers count on
 * through a test, even after the log is cleared, so later expectations start from the frames
 * already spent.
 */
#include "engine/time/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/reflect.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

std::vector<std::string> g_log;

// Logs "label:frame" for each run of its step, and can schedule from its update.
class Stepper : public Component {
 public:
  std::string label = "s";
  float delayFromUpdate = -1.0f;  // >= 0: schedule Ping once from the first update
  // A delay of 0 counts as a request, so "no request" has to be negative; going back to -1 keeps
  // the later updates from scheduling again.
  void update() override {
    if (delayFromUpdate >= 0) {
      invoke("Ping", delayFromUpdate);
      g_log.push_back(label + ":scheduled@" + std::to_string(Runtime::current().time().frameCount));
      delayFromUpdate = -1.0f;
    }
  }
  void Ping() { g_log.push_back(label + ":" + std::to_string(Runtime::current().time().frameCount)); }
};

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is global while SetUp runs before each test, so only the first test in the
    // process registers the type. invoke() finds Ping through the name given here.
    if (!TypeRegistry::global().find("TestStepper")) {
      TypeRegistry::global().add<Stepper>("TestStepper").method("Ping", &Stepper::Ping);
    }
    g_log.clear();
  }
  Stepper* stepper(const std::string& label, GameObject* on = nullptr) {
    GameObject* o = on ? on : rt.scene().createObject(label);
    auto* s = o->addComponent<Stepper>();
    s->label = label;
    return s;
  }
  // 0.25 has an exact binary form, so sums of frames meet delays such as 0.5 without rounding, and
  // the tests can name the exact frame.
  void frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) rt.stepOnce(dt);
  }
  Runtime rt;
};

TEST_F(SchedulerTest, ZeroDelayIsNeverSynchronousAndRunsInTheNextFrame) {
  Stepper* s = stepper("a");
  frames(1);
  s->invoke("Ping", 0.0f);  // between frames 1 and 2
  EXPECT_TRUE(g_log.empty());
  EXPECT_TRUE(s->isInvoking("Ping"));
  frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:2"}));

  g_log.clear();
  s->delayFromUpdate = 0.0f;  // from the update of frame 3
  frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:scheduled@3", "a:4"}));
}

TEST_F(SchedulerTest, AZeroDelayScheduledByAStepRunsInTheNextFrame) {
  Stepper* s = stepper("a");
  // The inner call is added while the scheduler is running the outer one. If the same pass picked
  // it up, the log would read "second@1". The period of -1 makes a call run once, which the spare
  // third frame confirms.
  rt.scheduler().schedule(*s, "chain", 0.0f, -1.0f, [&] {
    g_log.push_back("first@" + std::to_string(rt.time().frameCount));
    rt.scheduler().schedule(*s, "chain", 0.0f, -1.0f,
                            [&] { g_log.push_back("second@" + std::to_string(rt.time().frameCount)); });
  });
  frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST_F(SchedulerTest, DelaysRunInDueOrderWithTiesInSchedulingOrderAndDuplicatesBothRun) {
  Stepper* a = stepper("a");
  Stepper* b = stepper("b");
  // b is scheduled before a although a was created first, so the tie at 0.5 s shows scheduling
  // order and not creation order.
  b->invoke("Ping", 0.5f);
  a->invoke("Ping", 0.5f);
  a->invoke("Ping", 0.5f);  // the same step twice: not merged
  b->invoke("Ping", 0.25f);
  frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:1"}));
  frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:1", "b:2", "a:2", "a:2"}));
}

TEST_F(SchedulerTest, CancelByNameOrAll) {
  Stepper* a = stepper("a");
  Stepper* b = stepper("b");
  int other = 0;
  a->invoke("Ping", 0.25f);
  a->invoke("Ping", 0.5f);
  rt.scheduler().schedule(*a, "Other", 0.25f, -1.0f, [&] { ++other; });
  b->invoke("Ping", 0.25f);
  a->cancelInvoke("Ping");
  EXPECT_FALSE(a->isInvoking("Ping"));
  EXPECT_TRUE(a->isInvoking("Other"));
  // Three frames reach 0.75 s, past both cancelled delays (0.25 and 0.5), so a Ping that survived
  // the cancel would show in the log.
  frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:1"}));
  EXPECT_EQ(other, 1);

  g_log.clear();
  a->invokeRepeating("Ping", 0.0f, 0.25f);
  rt.scheduler().schedule(*a, "Other", 0.25f, -1.0f, [&] { ++other; });
  b->invoke("Ping", 0.25f);
  a->cancelInvoke();
  EXPECT_FALSE(a->isInvoking());
  frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:4"}));
  EXPECT_EQ(other, 1);
}

TEST_F(SchedulerTest, RepeatingStepsRunFirstAfterTheDelayThenEveryPeriod) {
  Stepper* s = stepper("a");
  // First "after 0 s": the next frame's step phase; later runs keep to the grid of due times
  // (0.5, 1.0, 1.5) counted from when it was scheduled.
  s->invokeRepeating("Ping", 0.0f, 0.5f);
  frames(6);  // t = 0.25, 0.5, ..., 1.5
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "a:2", "a:4", "a:6"}));

  g_log.clear();
  s->cancelInvoke();
  // Scheduled at t = 1.5, the end of frame 6: the first run is due at 2.0 (frame 8), then at 2.25
  // and 2.5 (frames 9 and 10).
  s->invokeRepeating("Ping", 0.5f, 0.25f);
  frames(4);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:8", "a:9", "a:10"}));
}

TEST_F(SchedulerTest, APeriodOfZeroRepeatsEveryFrameAndAStepMayCancelItself) {
  Stepper* s = stepper("a");
  int runs = 0;
  rt.scheduler().schedule(*s, "Tick", 0.0f, 0.0f, [&] {
    // The step removes its own entry while that entry is running. Six frames would give six runs
    // if the cancel did not hold.
    if (++runs == 3) s->cancelInvoke("Tick");
  });
  frames(6);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, StepsDieWithTheirComponentButRunWhileItIsDisabledOrInactive) {
  Stepper* gone = stepper("gone");
  Stepper* disabled = stepper("disabled");
  Stepper* inactive = stepper("inactive");
  gone->invokeRepeating("Ping", 0.5f, 0.25f);  // due after the end of frame 1, when it is destroyed
  disabled->invoke("Ping", 0.25f);
  inactive->invoke("Ping", 0.25f);
  disabled->setEnabled(false);
  inactive->gameObject().setActive(false);
  rt.scene().destroy(&gone->gameObject());
  frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"disabled:1", "inactive:1"}));
  // Covers the destroyed object's repeating entry too: without the cleanup it would stay pending
  // for good, as a repeat has no last run.
  EXPECT_EQ(rt.scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsStepsUntilTimeMovesAgain) {
  Stepper* s = stepper("a");
  s->invoke("Ping", 0.25f);
  s->invokeRepeating("Ping", 0.0f, 0.0f);
  rt.time().timeScale = 0.0f;
  frames(5);
  EXPECT_TRUE(g_log.empty());
  rt.time().timeScale = 1.0f;
  frames(1);
  // The five held frames still count, hence frame 6. The zero-period repeat runs once and does not
  // make up for the frames it missed.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:6", "a:6"}));
}

TEST_F(SchedulerTest, APausedGameHoldsGameTimeAndStepsWhileRunTimeGoesOn) {
  Stepper* s = stepper("a");
  s->invoke("Ping", 0.25f);
  frames(0);
  rt.time().paused = true;
  frames(4);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(rt.time().time, 0.0);
  EXPECT_EQ(rt.time().deltaTime, 0.0f);
  // Four frames of 0.25 s: the unscaled clock takes the full second while game time stays at 0.
  EXPECT_EQ(rt.time().unscaledTime, 1.0);
  EXPECT_EQ(rt.time().fixedTime, 0.0);  // no physics step either
  rt.time().paused = false;
  frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:5"}));
  EXPECT_EQ(rt.time().time, 0.25);
}

TEST_F(SchedulerTest, AnUnknownMethodSchedulesNothing) {
  Stepper* s = stepper("a");
  s->invoke("NoSuchStep", 0.0f);
  EXPECT_FALSE(s->isInvoking());
  frames(1);
  EXPECT_TRUE(g_log.empty());
}

}  // namespace
}  // namespace dw
