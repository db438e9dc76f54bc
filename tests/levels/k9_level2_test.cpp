// The running course played in-process on the real templates: the dog is tapped over the barriers by
// distance (read from the loaded course), and the analytics log, the store and the panels show the
// outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/analytics/analytics.h"
#include "engine/app/game_runtime.h"
#include "engine/input/input.h"
#include "engine/input/script_backend.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/storage/progress_store.h"
#include "game/levels/k9/level2/dog_eight_click.h"
#include "game/levels/k9/level2/eight_dog_c.h"
#include "game/levels/k9/level2/level8.h"
#include "game/register_game.h"
#include "tests/levels/in_process_game.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// One attempt at the course: the game with its main scene and level 2 loaded, driven frame by frame.
class CourseRun {
 public:
  explicit CourseRun(float dt = 1.0f / 30.0f) : dt_(dt) {
    GameOptions o = testing::phoneGameOptions(data_.path());
    o.level = 2;
    game_ = makeGameRuntime(o);
    std::vector<std::string> errors;
    EXPECT_NE(game_->startMain(errors), nullptr);
    step();
  }
  ~CourseRun() { files().setAssetsRoot({}); }

  Runtime& rt() { return game_->runtime(); }
  Scene& scene() { return rt().scene(); }
  float time() { return rt().time().time; }
  Level8& level() { return *scene().findObjectOfType<Level8>(); }
  DogEightClick& click() { return *scene().findObjectOfType<DogEightClick>(); }
  GameObject& dog() { return *level().player.get(); }
  float dogZ() { return dog().transform().position().z; }
  bool active(const char* name) { return scene().find(name) != nullptr; }
  ProgressStore& store() { return game_->store(); }
  std::vector<AnalyticsEvent> events() { return Analytics::readLog(files(), data_ / "analytics.jsonl"); }

  void step() { rt().stepOnce(dt_); }
  /// A press and release at a pixel (the press is seen in the next frame).
  void tapPixel(Vec2 pixel) {
    game_->input().feedPointerPosition(pixel);
    game_->input().feedPointerButton(true);
    game_->input().feedPointerButton(false);
  }
  void tapObject(const char* name) {
    GameObject* o = scene().find(name);
    ASSERT_NE(o, nullptr) << name;
    std::string error;
    auto pixel = ScriptedInput::screenPointOf(*o, error);
    ASSERT_TRUE(pixel.has_value()) << error;
    tapPixel(*pixel);
    step();
    step();
  }
  void startCourse() { tapObject("tapToStartBtn"); }
  /// Steps until `done` or `seconds` of game time pass; true when `done` came.
  bool runUntil(const std::function<bool()>& done, float seconds = 30) {
    const float end = time() + seconds;
    while (time() < end) {
      step();
      if (done()) return true;
    }
    return false;
  }
  /// Barrier positions along the course, nearest first.
  std::vector<float> barriers() {
    std::vector<float> z;
    for (GameObject* b : scene().findAllWithTag("Barrier")) z.push_back(b->transform().position().z);
    std::sort(z.begin(), z.end());
    return z;
  }
  /// Runs the course, jumping `shortBy(i)` units before barrier i (no jump when negative); returns
  /// when a result panel shows.
  void play(const std::function<float(std::size_t)>& shortBy, float seconds = 40,
            const std::function<void()>& eachFrame = {}) {
    const auto bars = barriers();
    std::size_t next = 0;
    runUntil([&] {
      if (eachFrame) eachFrame();
      while (next < bars.size() && shortBy(next) < 0) ++next;
      if (next < bars.size() && dogZ() >= bars[next] - shortBy(next)) {
        tapPixel(Vec2(225, 300));
        ++next;
      }
      return active("winnerPanel") || active("losePanel");
    }, seconds);
  }

 private:
  dw::testing::TempFolder data_;
  float dt_;
  std::unique_ptr<GameRuntime> game_;
};

std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.kind + ":" + e.status.value_or("") + ":" + e.name);
  return out;
}

const std::vector<std::string> kWon = {"progression:start:k9_level_2", "design::k9_playtime", "progression:complete:k9_level_2"};
const std::vector<std::string> kLost = {"progression:start:k9_level_2", "design::k9_playtime", "progression:fail:k9_level_2"};

TEST(K9Level2, CourseHasTheBarriersTheDesignAsks) {
  CourseRun run;
  const auto bars = run.barriers();
  ASSERT_GE(bars.size(), 4u);
  ASSERT_LE(bars.size(), 6u);
  for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_GE(bars[i] - bars[i - 1], 6.0f);
  const float start = run.dogZ();
  EXPECT_GE(run.scene().find("First")->transform().position().z - start, 8.0f);
}

TEST(K9Level2, JumpingEveryBarrierWinsAndStoresTheProgress) {
  CourseRun run;
  run.startCourse();
  const float started = run.time();
  run.play([](std::size_t) { return 1.6f; });
  ASSERT_TRUE(run.active("winnerPanel"));
  EXPECT_FALSE(run.active("levelEightPanel"));
  EXPECT_FALSE(run.active("setPanel"));
  const auto events = run.events();
  EXPECT_EQ(names(events), kWon);
  EXPECT_NEAR(events[1].value.value_or(0), run.time() - started, 0.1);
  EXPECT_EQ(run.store().getInt("K9"), 2);
  EXPECT_EQ(run.store().getInt("LevelNum"), 2);
  // The won dog keeps sliding into the backstop and nothing more is reported.
  run.runUntil([] { return false; }, 3);
  EXPECT_EQ(run.events().size(), 3u);
  run.tapObject("nextBtn");
  EXPECT_EQ(run.store().getInt("LevelNum"), 3);
}

TEST(K9Level2, LossesStopTheDogAndShowTheLosePanelOneSecondAfterTheContact) {
  struct Case {
    const char* name;
    float firstJump;  // units short of the first barrier; negative: no jump
  };
  for (const Case& c : {Case{"no tap", -1.0f}, Case{"a jump far too early", 3.6f}}) {
    SCOPED_TRACE(c.name);
    CourseRun run;
    run.startCourse();
    const float first = run.barriers()[0];
    float contact = -1;
    run.runUntil([&] {
      if (c.firstJump > 0 && !run.click().isJump && run.dogZ() >= first - c.firstJump && run.dogZ() < first - 3.0f) {
        run.tapPixel(Vec2(225, 300));
      }
      if (contact < 0 && run.level().isLose) contact = run.time();
      return run.active("losePanel");
    });
    ASSERT_TRUE(run.active("losePanel"));
    ASSERT_GT(contact, 0);
    EXPECT_NEAR(run.time() - contact, 1.0f, 0.07f);
    EXPECT_LT(run.dogZ(), first);
    EXPECT_EQ(names(run.events()), kLost);
    EXPECT_EQ(run.store().getInt("K9"), 2);
    EXPECT_EQ(run.store().getInt("LevelNum"), 2);
    const Vec3 stopped = run.dog().transform().position();
    EXPECT_TRUE(run.dog().getComponent<Rigidbody>()->isKinematic);
    run.runUntil([] { return false; }, 1);  // a jump under way keeps writing its velocity
    EXPECT_LT(glm::length(run.dog().transform().position() - stopped), 1e-3f);
  }
}

TEST(K9Level2, EachBarrierIsClearedByAJumpFromOneTwoToTwoUnitsAndHitWithout) {
  const std::size_t count = CourseRun().barriers().size();
  for (std::size_t target = 0; target < count; ++target) {
    for (float shortBy : {1.2f, 1.6f, 2.0f, -1.0f}) {
      SCOPED_TRACE(::testing::Message() << "barrier " << target << ", jump " << shortBy << " short");
      CourseRun run;
      run.startCourse();
      const float barrier = run.barriers()[target];
      float diedAt = -1;
      run.play([&](std::size_t i) { return i == target ? shortBy : 1.6f; });
      if (run.level().isLose) diedAt = run.dogZ();
      if (shortBy > 0) {
        EXPECT_TRUE(run.active("winnerPanel")) << "died at z " << diedAt;
      } else {
        EXPECT_TRUE(run.active("losePanel"));
        EXPECT_LT(diedAt, barrier);
        EXPECT_GT(diedAt, barrier - 1.0f);
      }
    }
  }
}

TEST(K9Level2, TheStartTapATapDuringAJumpAndAfterTheOutcomeDoNotJump) {
  // The start overlay covers the screen, so every tap before the start is the start tap.
  CourseRun run;
  run.startCourse();
  EXPECT_FALSE(run.click().isJump) << "the start tap itself";
  run.runUntil([&] { return run.time() > 1.0f; });
  run.tapPixel(Vec2(225, 300));
  run.step();
  ASSERT_TRUE(run.click().isJump);
  run.runUntil([&] { return run.click().jumpSeconds() > 0.5f; });
  run.tapPixel(Vec2(225, 300));
  run.step();
  EXPECT_GT(run.click().jumpSeconds(), 0.5f) << "a tap during a jump restarts nothing";
  ASSERT_TRUE(run.runUntil([&] { return run.level().isLose; }));
  run.tapPixel(Vec2(225, 300));
  run.step();
  EXPECT_FALSE(run.click().isJump) << "after the outcome";
}

TEST(K9Level2, JumpLastsTheFramesAfterPointEightFiveSeconds) {
  // Frames with the jump under way, the tap frame included, at two frame rates.
  struct Case {
    float dt;
    int frames;
  };
  for (const Case& c : {Case{1.0f / 30.0f, 26}, Case{1.0f / 50.0f, 43}}) {
    SCOPED_TRACE(c.dt);
    CourseRun run(c.dt);
    run.startCourse();
    run.tapPixel(Vec2(225, 300));
    int frames = 0;
    run.step();
    while (run.click().isJump) {
      ++frames;
      run.step();
    }
    EXPECT_EQ(frames, c.frames);
  }
}

TEST(K9Level2, HintShowsAtStartHidesOnceAndComesBackFromFirstToTheEnd) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f}) {
    SCOPED_TRACE(dt);
    CourseRun run(dt);
    EXPECT_FALSE(run.active("tapToJump"));
    run.startCourse();
    const float started = run.time();
    EXPECT_TRUE(run.active("tapToJump"));
    ASSERT_TRUE(run.runUntil([&] { return !run.active("tapToJump"); }));
    // 0.5 s until the timer runs, then the first frame after 2 s counted.
    EXPECT_NEAR(run.time() - started, 2.5f, 2.5f * dt);
    const float first = run.scene().find("First")->transform().position().z;
    EXPECT_LT(run.dogZ(), first - 2.0f);
    run.play([](std::size_t) { return 1.6f; }, 2);  // no barrier before "First"
    ASSERT_TRUE(run.runUntil([&] { return run.active("tapToJump"); }));
    EXPECT_GT(run.dogZ(), first - 1.5f);
    bool hiddenDuringPlay = false;
    run.play([](std::size_t) { return 1.6f; }, 40, [&] {
      if (run.active("levelEightPanel") && !run.active("tapToJump")) hiddenDuringPlay = true;
    });
    EXPECT_TRUE(run.active("winnerPanel"));
    EXPECT_FALSE(hiddenDuringPlay) << "the timer hides the hint only once";
  }
}

TEST(K9Level2, PiledUpOutcomesGiveOneResult) {
  CourseRun run;
  run.startCourse();
  ASSERT_TRUE(run.runUntil([&] { return run.level().isLose; }));
  // The dead dog touched again, and an object that is both a barrier and the end.
  EightDogC& dog = *run.level().dogC.get();
  dog.deathAction.invoke();
  dog.victoryAction.invoke();
  run.runUntil([] { return false; }, 2);
  EXPECT_EQ(names(run.events()), kLost);
  EXPECT_TRUE(run.active("losePanel"));
  EXPECT_FALSE(run.active("winnerPanel"));
  EXPECT_FALSE(run.level().isVictory);
}

TEST(K9Level2, RestartPlaysTheCourseAgain) {
  CourseRun run;
  run.startCourse();
  ASSERT_TRUE(run.runUntil([&] { return run.active("losePanel"); }));
  run.tapObject("restartBtn");
  EXPECT_FALSE(run.active("losePanel"));
  EXPECT_TRUE(run.active("tapToStartBtn"));
  run.startCourse();
  run.play([](std::size_t) { return 1.6f; });
  EXPECT_TRUE(run.active("winnerPanel"));
  std::vector<std::string> expected = kLost;
  expected.insert(expected.end(), kWon.begin(), kWon.end());
  EXPECT_EQ(names(run.events()), expected);
}

}  // namespace
}  // namespace dw
