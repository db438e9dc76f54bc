// The obedience drill: the dog's swipe reader on its own, then the real level played headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/service/level4/dog_ten_c.h"
#include "tests/game/input/controls_fixture.h"
#include "tests/levels/game_run.h"

namespace dw {
namespace {

// ---- The swipe reader in a bare runtime ----

class DogTenCTest : public gametest::ControlsTest {
 protected:
  // The component is created through the runtime's scene and then given one frame, so the tests
  // set stages and flags on a dog whose start has already run.
  DogTenCTest() {
    GameObject* o = rt.scene().createObject("dogC");
    dog = o->addComponent<DogTenC>();
    frame();  // start: the dog waits for the sit
  }
  // The finger goes through the midpoint before it lifts, so the gesture is a real drag with its
  // release at `to`, which the table test then expects in endPos.
  void swipe(Vec2 from, Vec2 to) {
    press(from);
    moveTo((from + to) * 0.5f);
    release(to);
  }
  // Tells that some command is under way, not which one; a test that cares about the particular
  // command has to look at its own flag.
  bool running() const { return dog->isLie || dog->isJump || dog->isLeft || dog->isRight; }

  DogTenC* dog = nullptr;
};

struct StageSwipe {
  const char* what;
  SlideType stage;
  Vec2 from, to;
  bool accepted;
};

TEST_F(DogTenCTest, EachStageJudgesOnlyItsOwnAxisStrictlyPast100Pixels) {
  // World y grows upwards here, so a downward swipe subtracts from y.
  const Vec2 c{375, 667};
  // The pairs at 100 and 101 pin the strict limit. The diagonals show that the larger axis does
  // not decide: (-300, -120) is mostly sideways, yet its 120 px of descent pass 100 and the Down
  // stage takes it.
  const StageSwipe cases[] = {
      {"down 100", SlideType::Down, c, c - Vec2(0, 100), false},
      {"down 101", SlideType::Down, c, c - Vec2(0, 101), true},
      {"up while sitting is wanted", SlideType::Down, c, c + Vec2(0, 300), false},
      {"down and far left counts as down", SlideType::Down, c, c + Vec2(-300, -120), true},
      {"up 100", SlideType::Up, c, c + Vec2(0, 100), false},
      {"up 101", SlideType::Up, c, c + Vec2(0, 101), true},
      {"left while a jump is wanted", SlideType::Up, c, c - Vec2(300, 0), false},
      {"left 101", SlideType::Left, c, c - Vec2(101, 0), true},
      {"right while left is wanted", SlideType::Left, c, c + Vec2(300, 0), false},
      {"left and far up counts as left", SlideType::Left, c, c + Vec2(-150, 400), true},
      {"right 100", SlideType::Right, c, c + Vec2(100, 0), false},
      {"right 101", SlideType::Right, c, c + Vec2(101, 0), true},
      {"down while right is wanted", SlideType::Right, c, c - Vec2(0, 300), false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // An accepted row leaves its flag set, and running() would then report true for the next row
    // whatever its swipe did.
    dog->isLie = dog->isJump = dog->isLeft = dog->isRight = false;
    dog->slideType = k.stage;
    swipe(k.from, k.to);
    EXPECT_EQ(running(), k.accepted);
    EXPECT_EQ(dog->slideType, k.stage);  // a swipe never changes the stage itself
    EXPECT_EQ(dog->endPos, Vec3(k.to.x, k.to.y, 0));
  }
}

TEST_F(DogTenCTest, EachCommandCompletesInTheFirstFrameAfterPassingItsLimit) {
  struct Timer {
    const char* what;
    SlideType stage;
    // A pointer to member lets one loop start and check four different flags.
    bool DogTenC::*flag;
    int frame;  // at 1/60 s: the timer is compared before it is advanced
    SlideType next;
  };
  // Frame n compares the time gathered in the n - 1 frames before it. For the jump, frame 67 sees
  // 66/60 = 1.100 s, still short of 1.11, and frame 68 sees 67/60 = 1.117 s. For a step, frame 61
  // sees about 1 s, which is not past the limit, so it completes in frame 62. The right step is
  // the last stage and leaves the stage as it is.
  const Timer timers[] = {
      {"sit 2.814 s", SlideType::Down, &DogTenC::isLie, 170, SlideType::Up},
      {"jump 1.11 s", SlideType::Up, &DogTenC::isJump, 68, SlideType::Left},
      {"step left 1 s", SlideType::Left, &DogTenC::isLeft, 62, SlideType::Right},
      {"step right 1 s", SlideType::Right, &DogTenC::isRight, 62, SlideType::Right},
  };
  // The four actions share one counter, so the loop ends on whichever fires; the flag and the next
  // stage tell whether the right command completed.
  int fired = 0;
  dog->SlideUpAction.add([&] { ++fired; });
  dog->SlideLeftAction.add([&] { ++fired; });
  dog->SlideRightAction.add([&] { ++fired; });
  dog->GameVictoryAction.add([&] { ++fired; });
  for (const auto& t : timers) {
    SCOPED_TRACE(t.what);
    dog->slideType = t.stage;
    // Setting the flag directly starts the command without a swipe, so no frames of a gesture
    // enter the count.
    dog->*t.flag = true;
    fired = 0;
    int frames = 0;
    // The cap lies well above the longest expected count, 170, so a command that never completes
    // fails the comparison instead of hanging the test.
    while (fired == 0 && frames < 400) {
      frame();
      ++frames;
    }
    EXPECT_EQ(frames, t.frame);
    EXPECT_FALSE(dog->*t.flag);
    EXPECT_EQ(dog->slideType, t.next);
  }
}

TEST_F(DogTenCTest, AMissedLeftSwipeStopsTheStepButKeepsItsTime) {
  const Vec2 c{375, 667};
  dog->slideType = SlideType::Left;
  swipe(c, c - Vec2(200, 0));
  frame(20);
  swipe(c, c + Vec2(0, 200));  // not a left swipe
  EXPECT_FALSE(dog->isLeft);
  const float kept = dog->leftTime;
  // Twenty frames of 1/60 s are about 0.33 s, so the step was well under way when it was stopped.
  EXPECT_GT(kept, 0.3f);
  frame(10);
  EXPECT_FLOAT_EQ(dog->leftTime, kept);
  swipe(c, c - Vec2(200, 0));  // the step continues from the time it had
  EXPECT_TRUE(dog->isLeft);
  // There is no frame() call after the second left swipe, so this relies on the gesture itself
  // letting the timer advance.
  EXPECT_GT(dog->leftTime, kept);
}

// ---- The level, played headless ----

using testing::GameRun;

// The times leave room for each command to play out. The sit begins as the drag ends near 1.8 s
// and lasts 2.814 s, to about 4.6, before the up swipe at 5.0; the jump ends near 6.4, before 6.8;
// the left step near 8.1, before 8.2. Moving one swipe earlier can make it come too soon to be
// read.
const char* const kStart = R"js({"at": 0.5, "tap": "tapToStartBtn"})js";
const char* const kDown = R"js({"at": 1.5, "drag": {"from": [540, 1200], "to": [540, 900], "seconds": 0.3}})js";
const char* const kUp = R"js({"at": 5.0, "drag": {"from": [540, 900], "to": [540, 1200], "seconds": 0.3}})js";
const char* const kLeft = R"js({"at": 6.8, "drag": {"from": [700, 600], "to": [400, 600], "seconds": 0.3}})js";
const char* const kRight = R"js({"at": 8.2, "drag": {"from": [400, 600], "to": [700, 600], "seconds": 0.3}})js";

// Reads one field of a component from the run's dump. A missing object, component or field gives
// null, and get<bool>() on null throws, so a misspelt name can't pass for false.
nlohmann::json field(const GameRun& run, const std::string& object, const std::string& type, const std::string& name) {
  const auto o = run.object(object);
  if (!o.is_object()) return nullptr;
  for (const auto& c : o["components"]) {
    if (c.value("type", "") == type) return c["fields"].value(name, nlohmann::json());
  }
  return nullptr;
}

TEST(ServiceLevel4, TheFourCommandsInOrderWin) {
  GameRun run("svc4-win");
  ASSERT_EQ(run.run({kStart, kDown, kUp, kLeft, kRight}, "--level 10 --until-active winnerPanel --timeout 30"), 0)
      << run.output();
  EXPECT_EQ(run.events(), (std::vector<std::string>{"progression:start:gold_level_4", "design::gold_playtime",
                                                     "progression:complete:gold_level_4"}));
  // Counted from the start tap to the panel, 1 s after the step right has played out.
  EXPECT_NEAR(run.eventObjects()[1].value("value", 0.0), 10.1, 0.3);
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.at("Service"), 10);
  EXPECT_EQ(prefs.at("LevelNum"), 10);
  EXPECT_FALSE(run.active("setPanel"));
  EXPECT_FALSE(run.active("levelTenPanel"));
  // The stage does not move on after the right step, so the last one is still there when the panel
  // shows.
  EXPECT_EQ(field(run, "dogC", "DogTenC", "slideType"), "Left_Right");
  EXPECT_EQ(field(run, "dogC", "Animator", "state"), "Happy");
  // The presses of the Up and Right stages write isHit to the debug log; the others write nothing.
  const std::string log = run.debugLog();
  int hits = 0;
  // "[info] " is 7 characters long, so at + 7 is where the message begins, and 6 characters are
  // enough for "false\n". The newline is part of the match, so only a message that is the bare
  // word counts. Stepping `at` on by one keeps find from returning the same entry again.
  for (std::size_t at = 0; (at = log.find("[info] ", at)) != std::string::npos; ++at) {
    const std::string rest = log.substr(at + 7, 6);
    hits += rest.rfind("false\n", 0) == 0 || rest.rfind("true\n", 0) == 0;
  }
  EXPECT_EQ(hits, 2) << log;
  // The step left and the step right, called from the clips, end where the right step puts the dog.
  const auto pos = run.object("dogC")["position"];
  EXPECT_NEAR(pos[0].get<double>(), 0.47, 0.01);
  EXPECT_NEAR(pos[2].get<double>(), 20.76, 0.01);
}

struct DownCase {
  const char* what;
  std::vector<std::string> script;
  bool sits;
};

TEST(ServiceLevel4, TheFirstCommandIsReadOnlyAfterTheStartAndOnlyDown) {
  const DownCase cases[] = {
      // The start button covers the screen: a swipe before the start is the start tap, and is not read.
      {"before tap-to-start", {R"js({"at": 0.3, "drag": {"from": [540, 1200], "to": [540, 800], "seconds": 0.1}})js"}, false},
      {"exactly 100 px", {kStart, R"js({"at": 1.5, "drag": {"from": [540, 1000], "to": [540, 900], "seconds": 0.2}})js"}, false},
      {"101 px", {kStart, R"js({"at": 1.5, "drag": {"from": [540, 1001], "to": [540, 900], "seconds": 0.2}})js"}, true},
      {"upwards", {kStart, R"js({"at": 1.5, "drag": {"from": [540, 900], "to": [540, 1300], "seconds": 0.2}})js"}, false},
      {"diagonal, mostly sideways", {kStart, R"js({"at": 1.5, "drag": {"from": [900, 1000], "to": [300, 880], "seconds": 0.2}})js"},
       true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    GameRun run("svc4-down");
    // The latest swipe ends at 1.7 s and a sit lasts 2.814 s, so at 2.2 s an accepted one still
    // has isLie set.
    ASSERT_EQ(run.run(k.script, "--level 10 --seconds 2.2"), 0) << run.output();
    EXPECT_EQ(field(run, "dogC", "DogTenC", "isLie").get<bool>(), k.sits);
    EXPECT_TRUE(run.active("sit"));
  }
}

TEST(ServiceLevel4, TheHintsFollowTheStagesAndTheNextCommandWaitsItsTurn) {
  struct Moment {
    double seconds;
    std::vector<std::string> shown, hidden;
    const char* stage;
  };
  // An up swipe during the sit (3.0 s) is not read; the jump needs its own swipe after the sit.
  const std::vector<std::string> script{kStart, kDown,
                                        R"js({"at": 3.0, "drag": {"from": [540, 900], "to": [540, 1300], "seconds": 0.2}})js"};
  // The accepted down swipe ends near 1.8 s, so 3.5 s falls inside the sit and 5.5 s after it.
  const Moment moments[] = {
      {0.3, {"tapToStartBtn"}, {"sit", "slideDown", "jump", "left", "right"}, "Down"},
      {1.2, {"sit", "slideDown"}, {"tapToStartBtn", "jump", "slideUp"}, "Down"},
      {3.5, {"sit"}, {"slideDown", "jump", "slideUp"}, "Down"},
      {5.5, {"jump", "slideUp"}, {"sit", "slideDown", "left", "slideLeft"}, "Up"},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.seconds);
    // A new run is played from the beginning for each moment and cut off there, since the state is
    // read from where the run stops.
    GameRun run("svc4-stages");
    ASSERT_EQ(run.run(script, "--level 10 --seconds " + std::to_string(m.seconds)), 0) << run.output();
    for (const auto& s : m.shown) EXPECT_TRUE(run.active(s)) << s;
    for (const auto& h : m.hidden) EXPECT_FALSE(run.active(h)) << h;
    EXPECT_EQ(field(run, "dogC", "DogTenC", "slideType"), m.stage);
    // At 5.5 s the jump is already wanted, so a false flag here shows that the early up swipe was
    // not kept for later.
    EXPECT_FALSE(field(run, "dogC", "DogTenC", "isJump").get<bool>());
  }
}

}  // namespace
}  // namespace dw
