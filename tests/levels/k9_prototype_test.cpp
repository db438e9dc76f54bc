// The prototype police-dog level, opened by path: played headless through the real game with input
// scripts, and in process where a test needs to see frames or the dog's singleton.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/app/game_runtime.h"
#include "engine/input/input.h"
#include "engine/input/script_backend.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/platform/files.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/levels/k9/prototype/dog_controller.h"
#include "game/levels/k9/prototype/dog_follow.h"
#include "game/levels/k9/prototype/level1.h"
#include "game/levels/k9/prototype/level_one_ui.h"
#include "game/register_game.h"
#include "tests/levels/in_process_game.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/levels/game_run.h"
#include "tests/levels/picture_variance.h"
#include "tests/text_pattern.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::GameRun;

const Vec3 kDogStart(-0.29f, 0, 0.35f);
const Vec3 kGirlSniffPoint(-0.509f, 0, -0.729f);
const Vec3 kManSniffPoint(-0.066f, 0, -0.766f);

// ---- headless runs of the level opened by path ----

/// Runs the prototype level headless with a script (taps at game times).
int play(GameRun& run, const std::vector<std::string>& script, const std::string& flags) {
  return run.run(script, "--scene Level/Prototype " + flags);
}

std::string tapAt(double at, const std::string& target) {
  std::ostringstream s;
  s << R"js({"at": )js" << at << R"js(, "tap": ")js" << target << "\"}";
  return s.str();
}

/// Game time at which --until-active saw its object, or -1.
double activeAt(const GameRun& run) {
  const auto m = testing::firstMatch(run.output(), "is active at ([0-9.]+) s");
  return m ? std::stod((*m)[1]) : -1.0;
}

nlohmann::json fields(const GameRun& run, const std::string& object, const std::string& type) {
  const auto o = run.object(object);
  if (!o.is_object()) return nullptr;
  for (const auto& c : o["components"]) {
    if (c["type"] == type) return c["fields"];
  }
  return nullptr;
}

Vec3 position(const GameRun& run, const std::string& object) {
  const auto p = run.object(object)["position"];
  return Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

bool animatorBool(const GameRun& run, const std::string& object, const std::string& name) {
  const auto animator = fields(run, object, "Animator");
  for (const auto& p : animator["parameters"]) {
    if (p.get<std::string>() == name + "=true") return true;
  }
  return false;
}

bool logged(const GameRun& run, const std::string& line) {
  return run.output().find("] " + line + "\n") != std::string::npos;
}

float distanceXZ(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The bark is clicked on the release, one frame after the press at 1.2 s.
constexpr double kClick = 1.2 + 1.0 / 30.0;

TEST(PrototypeLevel, BarkingAtTheManWinsAfterTwoSeconds) {
  GameRun run("proto-win");
  const std::vector<std::string> script = {tapAt(0.5, "Male_Drugs0607"), tapAt(1.2, "barkBtn")};
  ASSERT_EQ(play(run, script, "--until-active nextBtn --timeout 10"), 0) << run.output();
  EXPECT_NEAR(activeAt(run), kClick + 2.0, 0.07);
  EXPECT_TRUE(logged(run, "成功"));
  EXPECT_TRUE(run.active("drug"));
  EXPECT_TRUE(run.active("malePolice"));
  EXPECT_FALSE(run.active("handCuff"));
  EXPECT_FALSE(run.active("restartBtn"));
  EXPECT_FALSE(run.active("barkBtn"));
  // The prototype keeps no progress and sends nothing.
  EXPECT_TRUE(run.prefs().empty());
  EXPECT_TRUE(run.events().empty());
  for (const char* panel : {"winnerPanel", "losePanel", "prePanel", "setPanel"}) EXPECT_FALSE(run.active(panel)) << panel;

  GameRun before("proto-win-early");
  ASSERT_EQ(play(before, script, "--seconds 3.1"), 0) << before.output();
  EXPECT_FALSE(before.active("nextBtn"));
  EXPECT_FALSE(before.active("drug"));

  // 1.5 s into the arrest the cuffs go on and the officer leads the man off to the left.
  GameRun led("proto-win-led");
  ASSERT_EQ(play(led, script, "--seconds 7"), 0) << led.output();
  EXPECT_TRUE(led.active("handCuff"));
  EXPECT_LT(position(led, "Male_Drugs0607").x, -0.5f);
  EXPECT_LT(position(led, "malePolice").x, -0.5f);
  EXPECT_NEAR(led.object("Male_Drugs0607")["eulerAngles"][1].get<float>(), 234.0f, 0.1f);
  EXPECT_TRUE(animatorBool(led, "malePolice", "Walk"));
  EXPECT_TRUE(animatorBool(led, "Male_Drugs0607", "Arrest"));
  EXPECT_TRUE(led.active("nextBtn"));
}

TEST(PrototypeLevel, WrongJudgementsShowRetryAtOnce) {
  struct Case {
    const char* name;
    const char* person;
    const char* button;
  };
  for (const Case& c : {Case{"bark-girl", "Girl_Normal0607", "barkBtn"}, Case{"nobark-man", "Male_Drugs0607", "noBarkBtn"}}) {
    GameRun run(std::string("proto-") + c.name);
    ASSERT_EQ(play(run, {tapAt(0.5, c.person), tapAt(1.2, c.button)}, "--until-active restartBtn --timeout 10"), 0)
        << run.output();
    EXPECT_NEAR(activeAt(run), kClick, 0.04) << c.name;
    EXPECT_TRUE(logged(run, "失败")) << c.name;
    EXPECT_FALSE(run.active("barkBtn")) << c.name;
    EXPECT_FALSE(run.active("noBarkBtn")) << c.name;
    EXPECT_FALSE(run.active("nextBtn")) << c.name;
  }
}

TEST(PrototypeLevel, NoBarkWalksTheDogToSniffAndBack) {
  struct Case {
    const char* person;
    Vec3 sniffPoint;
    bool lost;
  };
  for (const Case& c : {Case{"Girl_Normal0607", kGirlSniffPoint, false}, Case{"Male_Drugs0607", kManSniffPoint, true}}) {
    const std::vector<std::string> script = {tapAt(0.5, c.person), tapAt(1.2, "noBarkBtn")};
    // 1 s walk, 1 s sniff, 1 s back.
    struct Moment {
      double at;
      Vec3 where;
      bool there;  // within 0.02 of `where`, or still short of it
      bool walk, rub;
    };
    for (const Moment& m : {Moment{kClick + 0.6, c.sniffPoint, false, true, false}, Moment{kClick + 1.1, c.sniffPoint, true, false, true},
                            Moment{kClick + 1.9, c.sniffPoint, true, false, true}, Moment{kClick + 2.6, kDogStart, false, true, false},
                            Moment{kClick + 3.3, kDogStart, true, false, false}}) {
      GameRun run("proto-trip");
      ASSERT_EQ(play(run, script, "--seconds " + std::to_string(m.at)), 0) << run.output();
      EXPECT_EQ(distanceXZ(position(run, "Dog_Police"), m.where) < 0.02f, m.there) << c.person << " at " << m.at;
      EXPECT_EQ(animatorBool(run, "Dog_Police", "Walk"), m.walk) << c.person << " at " << m.at;
      EXPECT_EQ(animatorBool(run, "Dog_Police", "Rub"), m.rub) << c.person << " at " << m.at;
      EXPECT_EQ(run.active("restartBtn"), c.lost) << c.person << " at " << m.at;
    }
    // Back at the start the dog snaps to its start rotation and stands.
    GameRun back("proto-trip-back");
    ASSERT_EQ(play(back, script, "--seconds " + std::to_string(kClick + 3.3)), 0) << back.output();
    EXPECT_NEAR(back.object("Dog_Police")["eulerAngles"][1].get<float>(), 180.0f, 0.01f) << c.person;
    EXPECT_FALSE(animatorBool(back, "Dog_Police", "Walk")) << c.person;
    EXPECT_FALSE(fields(back, "levelOneUI", "LevelOneUI")["isButtonClick"].get<bool>()) << c.person;
  }
}

TEST(PrototypeLevel, AfterSniffingTheGirlOnlyBarkRemains) {
  GameRun run("proto-girl-then");
  // The selection is locked: tapping the man does nothing; bark still judges the girl and loses.
  ASSERT_EQ(play(run, {tapAt(0.5, "Girl_Normal0607"), tapAt(1.2, "noBarkBtn"), tapAt(4.8, "Male_Drugs0607")},
                 "--seconds 5.5"),
            0)
      << run.output();
  const auto level = fields(run, "Prototype(Clone)", "Level1");
  EXPECT_TRUE(level["isNoRotate"].get<bool>());
  EXPECT_TRUE(level["isGirl"].get<bool>());
  EXPECT_FALSE(level["isMale"].get<bool>());
  EXPECT_FALSE(level["isRight"].get<bool>());
  EXPECT_TRUE(run.active("barkBtn"));

  GameRun bark("proto-girl-bark");
  ASSERT_EQ(play(bark, {tapAt(0.5, "Girl_Normal0607"), tapAt(1.2, "noBarkBtn"), tapAt(4.8, "Male_Drugs0607"), tapAt(5.2, "barkBtn")},
                 "--until-active restartBtn --timeout 10"),
            0)
      << bark.output();
  EXPECT_NEAR(activeAt(bark), 5.2 + 1.0 / 30.0, 0.04);
}

TEST(PrototypeLevel, NoBarkDuringTheJudgementLosesAndTheJudgementEndsUnwon) {
  GameRun run("proto-bark-then-nobark");
  ASSERT_EQ(play(run, {tapAt(0.5, "Male_Drugs0607"), tapAt(1.2, "barkBtn"), tapAt(1.8, "noBarkBtn")}, "--seconds 5"), 0)
      << run.output();
  EXPECT_TRUE(run.active("restartBtn"));
  EXPECT_FALSE(run.active("nextBtn"));
  EXPECT_FALSE(run.active("drug"));
  EXPECT_FALSE(run.active("malePolice"));
  EXPECT_FALSE(logged(run, "成功"));
  EXPECT_FALSE(fields(run, "levelOneUI", "LevelOneUI")["isVictory"].get<bool>());
}

TEST(PrototypeLevel, PressesWhereHiddenButtonsLieDoNothing) {
  // At 1080x1920 the canvas scale is 1.4396: bark and no-bark sit 175 units either side of the centre,
  // Next and Retry in the middle, all 130 units up.
  GameRun run("proto-early");
  ASSERT_EQ(play(run, {R"js({"at": 0.5, "tap": [288, 187]})js", R"js({"at": 0.8, "tap": [792, 187]})js",
                       R"js({"at": 1.1, "tap": [540, 187]})js"},
                 "--seconds 1.6"),
            0)
      << run.output();
  const auto ui = fields(run, "levelOneUI", "LevelOneUI");
  EXPECT_FALSE(ui["isStart"].get<bool>());
  EXPECT_FALSE(ui["isButtonClick"].get<bool>());
  EXPECT_FALSE(fields(run, "Prototype(Clone)", "Level1")["isNoRotate"].get<bool>());
  EXPECT_FALSE(animatorBool(run, "Dog_Police", "Bark"));
  EXPECT_TRUE(run.prefs().empty());  // Next was not pressed either
}

TEST(PrototypeLevel, ClickControllerLogsTheTappedName) {
  GameRun run("proto-click");
  ASSERT_EQ(play(run, {tapAt(0.5, "Girl_Normal0607"), tapAt(0.8, "Cylinder")}, "--seconds 1"), 0) << run.output();
  EXPECT_TRUE(logged(run, "Girl_Normal0607"));
  EXPECT_TRUE(logged(run, "Cylinder"));
}

TEST(PrototypeLevel, NextStoresTheFollowingNumberAndLoadsItsTemplate) {
  GameRun run("proto-next");
  // From a fresh data folder the stored level is the dog choice, 13; the next is 14, template 1.
  ASSERT_EQ(play(run, {tapAt(0.5, "Male_Drugs0607"), tapAt(1.2, "barkBtn"), tapAt(4.0, "nextBtn")}, "--seconds 4.5"), 0)
      << run.output();
  EXPECT_EQ(run.prefs().at("LevelNum"), 14);
  EXPECT_TRUE(run.active("Level1(Clone)"));
  EXPECT_FALSE(run.object("Prototype(Clone)").is_object());
}

TEST(PrototypeLevel, AMissingSceneIsABadStart) {
  GameRun run("proto-missing");
  EXPECT_EQ(run.run({}, "--scene Level/NoSuchLevel --seconds 1"), 2);
  EXPECT_NE(run.output().find("Level/NoSuchLevel"), std::string::npos) << run.output();
}

TEST(PrototypeLevel, AShotMidPlayShowsTheDogAndBothPeople) {
  GameRun run("proto-shot");
  const fs::path png = run.dir() / "shot.png";
  std::ofstream(run.dir() / "shot.jsonl") << tapAt(0.5, "Girl_Normal0607") << "\n";
  const std::string cmd = GameRun::binary() + " shot --scene Level/Prototype --data-dir '" + run.dir().string() +
                          "' --script '" + (run.dir() / "shot.jsonl").string() + "' --at 1.5 --screen 270x480 --out '" +
                          png.string() + "' > '" + (run.dir() / "shot.txt").string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream outFile(run.dir() / "shot.txt");
  const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
  // A machine that cannot give this process an offscreen GL context cannot take pictures.
  if (status != 0 && out.find("could not") != std::string::npos) GTEST_SKIP() << out;
  ASSERT_EQ(status, 0) << out;
  const Bitmap image = Bitmap::load(png);
  ASSERT_EQ(image.width, 270);
  ASSERT_EQ(image.height, 480);
  // Brightness varies strongly where the figures stand: the people in the upper half, the dog below.
  auto variance = [&](float x0, float y0, float x1, float y1) { return test::brightnessVariance(image, x0, y0, x1, y1); };
  EXPECT_GT(variance(0.15f, 0.12f, 0.5f, 0.5f), 0.005) << "the man";
  EXPECT_GT(variance(0.5f, 0.12f, 0.85f, 0.5f), 0.005) << "the girl";
  EXPECT_GT(variance(0.35f, 0.5f, 0.65f, 0.8f), 0.005) << "the dog";
}

// ---- in process: frames, the dog's singleton and small fixtures ----

/// The game with its main scene, the prototype level opened by path, driven frame by frame.
class PrototypeGame {
 public:
  static constexpr float kDt = 0.03f;

  explicit PrototypeGame(const std::string& scene = "Level/Prototype") {
    GameOptions o = testing::phoneGameOptions(data_.path());
    o.scene = scene;
    game_ = makeGameRuntime(o);
    std::vector<std::string> errors;
    // Without a scene the fixture stays empty: the caller builds it.
    if (scene.empty()) return;
    EXPECT_NE(game_->startMain(errors), nullptr);
    steps(2);
  }
  ~PrototypeGame() { files().setAssetsRoot({}); }

  GameRuntime& game() { return *game_; }
  Scene& scene() { return game_->runtime().scene(); }
  Input& input() { return game_->input(); }
  void step() { game_->runtime().stepOnce(kDt); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  GameObject* find(const char* name) { return scene().find(name); }
  bool active(const char* name) { return find(name) != nullptr; }
  Level1& level() { return *scene().findObjectOfType<Level1>(); }
  GameObject* dog() { return find("Dog_Police"); }

  Vec2 pixelOf(const char* name) {
    GameObject* o = find(name);
    EXPECT_NE(o, nullptr) << name;
    std::string error;
    auto pixel = o ? ScriptedInput::screenPointOf(*o, error) : std::nullopt;
    EXPECT_TRUE(pixel.has_value()) << error;
    return pixel.value_or(Vec2(0));
  }
  /// Press and release over an object; the press is seen in the next frame.
  void tap(const char* name) {
    input().feedPointerPosition(pixelOf(name));
    input().feedPointerButton(true);
    input().feedPointerButton(false);
  }
  void press(Vec2 pixel) {
    input().feedPointerPosition(pixel);
    input().feedPointerButton(true);
  }
  void release() { input().feedPointerButton(false); }

  /// Alive level objects under "LevelRoot".
  int levelObjects() {
    int n = 0;
    for (const auto& c : find("LevelRoot")->children()) n += c->isAlive() ? 1 : 0;
    return n;
  }
  /// How many times a line was logged.
  int logCount(const std::string& line) {
    std::ifstream in(data_ / "dogwork.log");
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.size() >= line.size() && l.compare(l.size() - line.size(), line.size(), line) == 0;
    return n;
  }

 private:
  testing::TempFolder data_;
  std::unique_ptr<GameRuntime> game_;
};

/// Frames from the frame a press was seen until the bark button shows (-1 if not within 2 s).
int framesUntilButtons(PrototypeGame& g) {
  for (int i = 1; i <= 66; ++i) {
    g.step();
    if (g.active("barkBtn")) return i;
  }
  return -1;
}

TEST(PrototypeSelection, ButtonsShowAfterTheTurnAndAnInterruptedTurnResumes) {
  // A turn accumulates frame time for 0.4 s (14 frames of 0.03 s) and shows the buttons in the next
  // frame. Taps are (frames after the previous tap's press, person); taps never reset turn times.
  struct Tap {
    int after;
    const char* person;
  };
  struct Case {
    const char* name;
    std::vector<Tap> taps;
    int framesAfterLast;
    bool girl;
  };
  const Case cases[] = {
      {"girl", {{0, "Girl_Normal0607"}}, 15, true},
      {"man", {{0, "Male_Drugs0607"}}, 15, false},
      {"girl then man", {{0, "Girl_Normal0607"}, {6, "Male_Drugs0607"}}, 15, false},
      {"girl twice keeps her time", {{0, "Girl_Normal0607"}, {6, "Girl_Normal0607"}}, 9, true},
      {"man resumes after the girl", {{0, "Male_Drugs0607"}, {6, "Girl_Normal0607"}, {20, "Male_Drugs0607"}}, 9, false},
  };
  for (const Case& c : cases) {
    PrototypeGame g;
    for (const Tap& t : c.taps) {
      g.steps(t.after - 1);
      g.tap(t.person);
      g.step();  // the press frame: selected, buttons hidden
      EXPECT_FALSE(g.active("barkBtn")) << c.name;
      EXPECT_FALSE(g.active("noBarkBtn")) << c.name;
    }
    EXPECT_EQ(framesUntilButtons(g), c.framesAfterLast) << c.name;
    EXPECT_TRUE(g.active("noBarkBtn")) << c.name;
    EXPECT_EQ(g.level().isGirl, c.girl) << c.name;
    EXPECT_EQ(g.level().isMale, !c.girl) << c.name;
    // The dog faces the selected person.
    const Vec3 person = g.find(c.girl ? "Girl_Normal0607" : "Male_Drugs0607")->transform().position();
    const Vec3 toPerson = math::normalizeSafe(person - g.dog()->transform().position());
    EXPECT_GT(glm::dot(g.dog()->transform().forward(), toPerson), 0.97f) << c.name;
  }
}

/// After a restart: one level object, one active dog whose DogController is the registered one.
void expectOneFreshLevel(PrototypeGame& g, const char* when) {
  EXPECT_EQ(g.levelObjects(), 1) << when;
  GameObject* dog = g.dog();
  ASSERT_NE(dog, nullptr) << when;
  auto* controller = dog->getComponent<DogController>();
  ASSERT_NE(controller, nullptr) << when;
  EXPECT_EQ(DogController::Instance(), controller) << when;
  EXPECT_EQ(controller->Player(), &dog->transform()) << when;
  EXPECT_TRUE(dog->getComponent<DogFollow>()->enabled()) << when;
}

void expectTheWinPlays(PrototypeGame& g, const char* when) {
  g.tap("Male_Drugs0607");
  g.steps(20);
  g.tap("barkBtn");
  g.steps(80);
  EXPECT_TRUE(g.active("nextBtn")) << when;
  EXPECT_TRUE(g.active("drug")) << when;
}

TEST(PrototypeRestart, RetryReloadsTheLevelWithALiveDog) {
  PrototypeGame g;
  GameObject* oldDog = g.dog();
  g.tap("Girl_Normal0607");
  g.steps(20);
  g.tap("barkBtn");
  g.steps(3);
  ASSERT_TRUE(g.active("restartBtn"));
  g.tap("restartBtn");
  g.steps(3);
  EXPECT_NE(g.dog(), oldDog);
  EXPECT_FALSE(g.active("restartBtn"));
  expectOneFreshLevel(g, "after Retry");
  expectTheWinPlays(g, "after Retry");
}

TEST(PrototypeRestart, RestartLevelOfTheUiReloadsTheLevel) {
  PrototypeGame g;
  GameObject* oldLevel = g.find("Prototype(Clone)");
  g.scene().findObjectOfType<LevelOneUI>()->RestartLevel();
  g.steps(2);
  EXPECT_NE(g.find("Prototype(Clone)"), oldLevel);
  expectOneFreshLevel(g, "after RestartLevel");
}

TEST(PrototypeRestart, WalkingIntoAPostRestartsAgainWhileTheFingerStaysDown) {
  PrototypeGame g;
  g.press(g.pixelOf("Cylinder"));
  g.steps(45);  // 1.35 s held: the dog walks into the post, the level restarts, the new dog walks again
  EXPECT_GE(g.logCount("游戏失败"), 2);
  g.release();
  g.steps(3);
  expectOneFreshLevel(g, "after the post");
  expectTheWinPlays(g, "after the post");
}

TEST(PrototypeRestart, TouchingTwoPostsAtOnceRestartsIntoOneLevel) {
  PrototypeGame g;
  // A second post where the dog meets the first, so both contacts arrive in one physics step.
  GameObject* first = g.find("Cylinder");
  GameObject* second = g.scene().createObject("Cylinder", first->parent());
  second->transform().setPosition(first->transform().position() + Vec3(0, 0, -0.05f));
  auto* capsule = second->addComponent<CapsuleCollider>();
  capsule->center = Vec3(0, 0.55f, 0);
  capsule->radius = 0.07f;
  capsule->height = 1.1f;
  g.press(g.pixelOf("Cylinder"));
  for (int i = 0; i < 30 && g.logCount("游戏失败") == 0; ++i) g.step();
  g.release();
  ASSERT_GE(g.logCount("游戏失败"), 1);
  g.steps(3);
  expectOneFreshLevel(g, "after two posts");
  expectTheWinPlays(g, "after two posts");
}

// ---- DogFollow on a small fixture: a ground, a camera and a floating dog ----

class DogFollowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<PrototypeGame>("");
    Scene& s = g->scene();
    GameObject* camera = s.createObject("Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    camera->transform().setPosition(Vec3(0, 6, 6));
    camera->transform().setEulerAngles(Vec3(45, 180, 0));
    GameObject* ground = s.createObject("Ground");
    auto* box = ground->addComponent<BoxCollider>();
    box->size = Vec3(20, 0.1f, 20);
    box->center = Vec3(0, -0.05f, 0);
    std::vector<std::string> errors;
    dog = g->game().start("actors/PoliceDog", errors);
    ASSERT_NE(dog, nullptr);
    dog->setLayer(2);  // "Ignore Raycast"
    dog->transform().setPosition(Vec3(0, 0.3f, 0));  // above the ground: the target keeps this height
    marker = s.createObject("sphere");
    marker->setActive(false);
    follow = dog->addComponent<DogFollow>();
    follow->sphere.reset(marker);
    animator = dog->getComponent<Animator>();
    g->steps(2);
  }
  Vec2 pixelOf(Vec3 world) {
    const Vec3 p = Camera::main()->worldToScreen(world);
    return Vec2(p.x, p.y);
  }
  Vec3 dogPosition() { return dog->transform().position(); }

  std::unique_ptr<PrototypeGame> g;
  GameObject* dog = nullptr;
  GameObject* marker = nullptr;
  DogFollow* follow = nullptr;
  Animator* animator = nullptr;
};

TEST_F(DogFollowFixture, WalksThenRunsToTheHeldPointAndStopsThere) {
  const Vec3 target(0, 0, -6);
  g->press(pixelOf(target));
  g->steps(10);  // 0.3 s
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_NEAR(marker->transform().position().y, 0.3f, 1e-4f);
  EXPECT_NEAR(distanceXZ(marker->transform().position(), target), 0.0f, 0.05f);
  EXPECT_NEAR(dogPosition().z, -0.9f, 0.02f);  // 3 units/s
  EXPECT_FLOAT_EQ(dogPosition().y, 0.3f);      // never climbs
  EXPECT_TRUE(animator->getBool("Walk"));
  EXPECT_FALSE(animator->getBool("Run"));
  g->steps(30);  // past 1 s: running
  EXPECT_TRUE(animator->getBool("Run"));
  EXPECT_FALSE(animator->getBool("Walk"));
  g->steps(40);  // long enough to arrive
  EXPECT_LT(distanceXZ(dogPosition(), target), DogFollow::kStopDistance);
  EXPECT_FALSE(animator->getBool("Run"));
  EXPECT_FALSE(animator->getBool("Walk"));
  const Vec3 arrived = dogPosition();
  g->steps(5);
  EXPECT_EQ(dogPosition(), arrived);  // it stays within the stop distance
  g->release();
  g->step();
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(follow->isWalk);
  EXPECT_FLOAT_EQ(follow->walkTime, 0.0f);
}

TEST_F(DogFollowFixture, APressOnUiOrOnNothingMovesNothing) {
  // Nothing under the pointer: the sky at the top of the screen.
  const Quat rotation = dog->transform().rotation();
  g->press(Vec2(225, 795));
  g->steps(10);
  EXPECT_EQ(dogPosition(), Vec3(0, 0.3f, 0));
  EXPECT_EQ(dog->transform().rotation(), rotation);
  EXPECT_FALSE(marker->activeSelf());
  g->release();
  g->step();

  // The ground behind a full-screen UI image.
  GameObject* canvas = g->scene().createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* panel = g->scene().createObject("Panel", canvas);
  auto* rect = panel->addComponent<RectTransform>();
  rect->anchorMin = Vec2(0, 0);
  rect->anchorMax = Vec2(1, 1);
  panel->addComponent<Image>();
  g->step();
  animator->setBool("Walk", true);  // as a button's click sending the dog off would
  g->press(pixelOf(Vec3(0, 0, -4)));
  g->steps(10);
  EXPECT_EQ(dogPosition(), Vec3(0, 0.3f, 0));
  EXPECT_FALSE(marker->activeSelf());
  g->release();
  g->step();
  EXPECT_TRUE(animator->getBool("Walk"));  // the release over the UI leaves the walk alone
}

TEST_F(DogFollowFixture, FBarksAndGStops) {
  g->input().feedKey("F", true);
  g->step();
  g->input().feedKey("F", false);
  g->step();
  EXPECT_TRUE(animator->getBool("Bark"));
  g->input().feedKey("G", true);
  g->step();
  g->input().feedKey("G", false);
  g->step();
  EXPECT_FALSE(animator->getBool("Bark"));
}

TEST(PrototypeArrest, TheManAndTheOfficerWalkOffClearOfTheGirl) {
  // Both walk off to the left past the girl; neither may pass through her (closer than the sum of
  // the people's radii, 0.26 each).
  PrototypeGame g;
  GameObject* girl = g.find("Girl_Normal0607");
  ASSERT_NE(girl, nullptr);
  const float clear = 2 * girl->getComponent<CapsuleCollider>()->radius;
  g.tap("Male_Drugs0607");
  g.steps(20);
  g.tap("barkBtn");
  float closestMan = 1e9f, closestOfficer = 1e9f;
  GameObject* officer = nullptr;
  for (int i = 0; i < 400; ++i) {  // 12 s: the judgement, the arrest and most of the walk
    g.step();
    if (!officer) officer = g.find("malePolice");
    const Vec3 at = girl->transform().position();
    closestMan = std::min(closestMan, distanceXZ(g.find("Male_Drugs0607")->transform().position(), at));
    if (officer) closestOfficer = std::min(closestOfficer, distanceXZ(officer->transform().position(), at));
  }
  ASSERT_NE(officer, nullptr);
  EXPECT_LT(officer->transform().position().x, -3.0f) << "the officer has walked past her";
  EXPECT_LT(g.find("Male_Drugs0607")->transform().position().x, -3.0f);
  EXPECT_GT(closestMan, clear);
  EXPECT_GT(closestOfficer, clear);
}

}  // namespace
}  // namespace dw
