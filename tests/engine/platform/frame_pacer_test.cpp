// The frame cap's schedule, on a made-up clock: how long each frame sleeps after its work.
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace dw {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacerTest, SleepsOutEachFrameAndStartsAfreshAfterAnOverrun) {
  struct Case {
    const char* name;
    double framesPerSecond;
    std::vector<int> workUs;   // each frame's work before it asks to wait
    std::vector<int> sleepUs;  // the waits expected
  };
  const std::vector<Case> cases = {
      // The first frame sets the schedule; later ones sleep to its 10 ms beats.
      {"steady", 100, {2000, 3000, 9000, 1000}, {0, 7000, 1000, 9000}},
      // A 25 ms frame is late: no wait, and the next beats count from its end, with no burst of
      // short frames to make up for it.
      {"overrun", 100, {2000, 25000, 4000, 4000}, {0, 0, 6000, 6000}},
      {"uncapped", 0, {2000, 3000}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramePacer pacer(c.framesPerSecond);
    Clock::time_point now{};
    for (std::size_t i = 0; i < c.workUs.size(); ++i) {
      now += microseconds(c.workUs[i]);
      const Clock::duration wait = pacer.nextWait(now);
      EXPECT_EQ(std::chrono::duration_cast<microseconds>(wait).count(), c.sleepUs[i]) << "frame " << i;
      now += wait;
    }
  }
}

TEST(FramePacerTest, RestartDropsTheOldSchedule) {
  FramePacer pacer(100);
  Clock::time_point now{};
  pacer.nextWait(now);
  now += std::chrono::seconds(5);  // a long pause, as while the window was minimised
  pacer.restart();
  EXPECT_EQ(pacer.nextWait(now), Clock::duration::zero());
  now += microseconds(4000);
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(pacer.nextWait(now)).count(), 6000);
}

}  // namespace
}  // namespace dw
