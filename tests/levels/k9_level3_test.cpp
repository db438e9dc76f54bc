// The bomb level played in-process on the real template: wires are tapped at their screen points, and
// the analytics log, the store, the panels and the dog show the outcome.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/analytics/analytics.h"
#include "engine/app/game_runtime.h"
#include "engine/input/input.h"
#include "engine/input/script_backend.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/storage/progress_store.h"
#include "game/levels/k9/level3/dog_test.h"
#include "game/register_game.h"
#include "tests/levels/in_process_game.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// One attempt at the bomb: the main scene with level 3 loaded, driven frame by frame.
class BombRun {
 public:
  // The size is a parameter so that a test can run the same level at another resolution. The start
  // is checked with EXPECT because ASSERT returns from its function, which a constructor does not
  // allow.
  explicit BombRun(int width = 450, int height = 800) {
    GameOptions o = testing::phoneGameOptions(data_.path());
    o.level = 3;
    o.screenWidth = width;
    o.screenHeight = height;
    game_ = makeGameRuntime(o);
    std::vector<std::string> errors;
    EXPECT_NE(game_->startMain(errors), nullptr);
    step();
  }
  // files() is shared beyond this run, so its assets root is cleared here and does not carry over
  // into the next run.
  ~BombRun() { files().setAssetsRoot({}); }

  Scene& scene() { return game_->runtime().scene(); }
  float time() { return game_->runtime().time().time; }
  // Looked up afresh on each call and null once the dog is gone, which the loss test waits for.
  DogTest* dog() { return scene().findObjectOfType<DogTest>(true); }
  bool active(const char* name) { return scene().find(name) != nullptr; }
  ProgressStore& store() { return game_->store(); }
  std::vector<AnalyticsEvent> events() { return Analytics::readLog(files(), data_ / "analytics.jsonl"); }
  void step() { game_->runtime().stepOnce(1.0f / 30.0f); }
  // Steps before it checks, so at least one frame passes even if `done` already holds. The limit
  // is game time, and a `done` that stays false simply lets that time pass.
  bool runUntil(const std::function<bool()>& done, float seconds = 20) {
    const float end = time() + seconds;
    while (time() < end) {
      step();
      if (done()) return true;
    }
    return false;
  }
  // Empty both when the object is not found and when it has no screen point; the error text is
  // dropped.
  std::optional<Vec2> screenPoint(const char* name) {
    GameObject* o = scene().find(name);
    if (!o) return std::nullopt;
    std::string error;
    return ScriptedInput::screenPointOf(*o, error);
  }
  // Press and release are fed together before any frame runs. The two frames after them let
  // callers read the level's flags right after a tap.
  void tapPixel(Vec2 pixel) {
    game_->input().feedPointerPosition(pixel);
    game_->input().feedPointerButton(true);
    game_->input().feedPointerButton(false);
    step();
    step();
  }
  // The ASSERT leaves only this helper, so after a failed lookup the calling test goes on without
  // the tap.
  void tap(const char* name) {
    auto p = screenPoint(name);
    ASSERT_TRUE(p.has_value()) << name;
    tapPixel(*p);
  }
  void start() { tap("tapToStartBtn"); }
  /// Taps a wire and waits until the next choice opens (or the bomb goes off).
  void cut(const char* wire) {
    tap(wire);
    // Relies on the tap having closed the choice already; otherwise the wait would end at once. A
    // missing dog or any lose flag ends it too. The result is dropped, so a timeout shows only in
    // the caller's later checks.
    runUntil([&] {
      DogTest* d = dog();
      return !d || d->isLoseOne || d->isLoseTwo || d->isLoseThree ||
             ((d->isCanClickRed || d->isCanClickYellow) && !d->startBiteRed && !d->startBiteYellow && !d->startBiteBlue);
    });
  }

 private:
  // Declared before game_, so it is destroyed after it and the folder outlasts the game that uses
  // it.
  dw::testing::TempFolder data_;
  std::unique_ptr<GameRuntime> game_;
};

// Joins kind, status and name with colons; an event without a status leaves an empty middle, as in
// "design::k9_playtime".
std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.kind + ":" + e.status.value_or("") + ":" + e.name);
  return out;
}

TEST(K9Level3Judgement, OnlyBlueThenRedThenYellowIsRight) {
  struct Case {
    DogTest::Wire wire;
    bool red, yellow, blue;  // intact snaps when the bite ends
    bool right;
  };
  // The bitten wire normally counts as gone already. Red with yellow intact and blue gone is
  // right, while red with blue still intact is wrong because blue must go first.
  const Case cases[] = {
      {DogTest::Blue, true, true, false, true},    {DogTest::Blue, false, true, false, false},
      {DogTest::Blue, true, false, false, false},  {DogTest::Red, false, true, false, true},
      {DogTest::Red, false, true, true, false},    {DogTest::Red, false, false, false, false},
      {DogTest::Yellow, false, false, false, true}, {DogTest::Yellow, true, false, false, false},
      {DogTest::Yellow, false, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DogTest::isRightCut(c.wire, c.red, c.yellow, c.blue), c.right)
        << "wire " << c.wire << " intact " << c.red << c.yellow << c.blue;
  }
}

TEST(K9Level3, WiresAreApartOnScreenAndTheirPointsHitThem) {
  for (auto [w, h] : {std::pair{450, 800}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(w);
    BombRun run(w, h);
    std::vector<Vec2> points;
    for (const char* wire : {"red", "yellow", "blue"}) {
      auto p = run.screenPoint(wire);
      ASSERT_TRUE(p.has_value()) << wire;
      RaycastHit hit;
      // Casts back through the computed point, so a wire hidden behind another collider fails here
      // even though it has a screen point.
      ASSERT_TRUE(PhysicsWorld::current()->raycastFromScreen(*p, hit)) << wire;
      EXPECT_EQ(hit.gameObject().name(), wire);
      // Scales to a 450-wide screen so one limit serves both sizes: at 1080 wide, 60 units are 144
      // real pixels.
      points.push_back(*p * (450.0f / float(w)));
    }
    EXPECT_GE(glm::length(points[0] - points[1]), 60.0f);
    EXPECT_GE(glm::length(points[1] - points[2]), 60.0f);
  }
}

TEST(K9Level3, BlueRedYellowWins) {
  BombRun run;
  run.start();
  for (const char* wire : {"blue", "red"}) run.cut(wire);
  // Yellow is tapped rather than cut, because cut() would step on past the frame in which the
  // victory flag appears, and that frame starts the timing below.
  run.tap("yellow");
  ASSERT_TRUE(run.runUntil([&] { return run.dog()->isVictoryTwo; }));
  const float judged = run.time();
  EXPECT_FALSE(run.dog()->isVictoryOne) << "the victory check fires once";
  ASSERT_TRUE(run.runUntil([&] { return run.active("winnerPanel"); }));
  // The tolerance is about two frames of 1/30 s.
  EXPECT_NEAR(run.time() - judged, 2.0f, 0.07f);
  const auto events = run.events();
  EXPECT_EQ(names(events), (std::vector<std::string>{"progression:start:k9_level_3", "design::k9_playtime",
                                                     "progression:complete:k9_level_3"}));
  EXPECT_GT(events[1].value.value_or(0), 5.0);
  EXPECT_EQ(run.store().getInt("K9"), 3);
  EXPECT_FALSE(run.active("levelThreePanel"));
  EXPECT_FALSE(run.active("setPanel"));
  // Three more seconds show that nothing further is logged after the win.
  run.runUntil([] { return false; }, 3);
  EXPECT_EQ(run.events().size(), 3u);
}

TEST(K9Level3, WrongCutsSetTheBombOffAndThrowTheDog) {
  struct Case {
    std::vector<const char*> wires;
    float flight;  // seconds from the judgement until the dog is gone (the blue throw is a volume case)
  };
  const Case cases[] = {{{"red"}, 15}, {{"yellow"}, 15}, {{"blue", "yellow"}, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wires.back());
    BombRun run;
    run.start();
    // Only the wires before the last are cut and waited for: {"blue", "yellow"} cuts blue here and
    // taps yellow next, so the frame of the judgement is caught.
    for (std::size_t i = 0; i + 1 < c.wires.size(); ++i) run.cut(c.wires[i]);
    run.tap(c.wires.back());
    ASSERT_TRUE(run.runUntil([&] { return run.dog()->isLoseOne || run.dog()->isLoseTwo || run.dog()->isLoseThree; }));
    const float judged = run.time();
    ASSERT_TRUE(run.runUntil([&] { return run.active("losePanel"); }));
    EXPECT_NEAR(run.time() - judged, 1.5f, 0.07f);
    EXPECT_FALSE(run.active("bomb"));
    const auto events = run.events();
    EXPECT_EQ(names(events), (std::vector<std::string>{"progression:start:k9_level_3", "design::k9_playtime",
                                                       "progression:fail:k9_level_3"}));
    EXPECT_GT(events[1].value.value_or(0), 0.0);
    // The limit counts from the lose panel, about 1.5 s after the judgement, which leaves that
    // much to spare. The dog is looked up each frame because a kept pointer would dangle.
    ASSERT_TRUE(run.runUntil([&] { return run.dog() == nullptr; }, c.flight));
    EXPECT_NEAR(run.time() - judged, c.flight, 0.1f);
    EXPECT_EQ(run.events().size(), 3u);
  }
}

TEST(K9Level3, TapsThatChooseNothing) {
  BombRun run;
  run.start();
  run.tapPixel(Vec2(420, 150));  // the floor, no wire
  EXPECT_TRUE(run.dog()->isCanClickRed && run.dog()->isCanClickYellow && run.dog()->isCanClickBlue);
  run.tap("blue");
  EXPECT_FALSE(run.dog()->isCanClickRed);
  run.tap("red");  // during the walk
  // Waits for the bite to begin so that the next tap falls inside it and not in the walk.
  run.runUntil([&] { return run.dog()->startBiteBlue; });
  run.tap("red");  // during the bite
  // Its tap also lands during the bite and chooses nothing; the call serves to wait until the next
  // choice opens.
  run.cut("blue");
  EXPECT_TRUE(run.dog()->isVictoryThree);
  EXPECT_FALSE(run.dog()->startBiteRed) << "the taps during the walk and the bite chose nothing";
  run.tap("blue");  // already cut
  EXPECT_TRUE(run.dog()->isCanClickRed) << "a cut wire is not chosen again";
}

TEST(K9Level3, VolumesStartBitesWithoutAWalk) {
  BombRun run;
  run.start();
  DogTest& dog = *run.dog();
  // Puts a trigger box around the dog where it stands, so contact comes without a walk. The
  // object's name tells the level which bite to start.
  auto volume = [&](const char* name) {
    GameObject* v = run.scene().createObject(name);
    v->transform().setPosition(dog.transform().position());
    auto* box = v->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(2);
    return v;
  };
  // "Left" bites red where the dog stands; its snap piece stays, as only the walk's step hides it.
  GameObject* left = volume("Left");
  ASSERT_TRUE(run.runUntil([&] { return dog.startBiteRed; }, 1));
  const Vec3 stood = dog.transform().localPosition();
  // Removed once the bite has begun, so the outcome below comes from that single contact.
  run.scene().destroy(left);
  ASSERT_TRUE(run.runUntil([&] { return dog.isLoseOne; }, 2)) << "red first is a wrong cut";
  EXPECT_TRUE(run.active("redSnap"));
  EXPECT_LT(glm::length(dog.transform().localPosition() - stood), 0.05f);
}

TEST(K9Level3, BlueWrongCutFromAVolumeThrowsTheDogTwoUpAndTwoAcrossInFiveSeconds) {
  BombRun run;
  run.start();
  run.cut("blue");
  run.cut("red");
  DogTest& dog = *run.dog();
  // Blue again, from the "Right" volume, with red already cut: a wrong cut.
  GameObject* right = run.scene().createObject("Right");
  right->transform().setPosition(dog.transform().position());
  auto* box = right->addComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(2);
  // Refreshed every frame until the lose flag shows, so it keeps the position from the frame
  // before, untouched by any movement the throw has already made.
  Vec3 from = dog.transform().localPosition();  // where the dog stands when the cut is judged
  ASSERT_TRUE(run.runUntil([&] {
    if (!dog.isLoseThree) from = dog.transform().localPosition();
    return dog.isLoseThree;
  }, 2));
  const float judged = run.time();
  // The target is relative to `from`: two units up and two along x, in the dog's local space. The
  // 6 s limit leaves one second beyond the expected five.
  ASSERT_TRUE(run.runUntil([&] { return glm::length(dog.transform().localPosition() - (from + Vec3(2, 2, 0))) < 1e-3f; }, 6));
  EXPECT_NEAR(run.time() - judged, 5.0f, 0.1f);
}

}  // namespace
}  // namespace dw
