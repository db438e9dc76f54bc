/*
 * Feeds short JSON-lines input scripts to a ScriptedInput backend and checks what the Input module
 * reports after each runtime step. The fixture's play() parses a script, installs the backend,
 * steps the runtime and records one snapshot per frame, which the tests then compare by index.
 * Tests that aim at objects build their scene before the script runs, because targets are looked
 * up in the runtime's scene. Expected pixels all rest on the 1080 by 1920 screen set before each
 * test.
 */
#include "engine/input/script_backend.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace dw {
namespace {

// What the game saw in one frame.
struct Seen {
  bool pressed, held, released;
  Vec2 position;
  bool keyP;
  // Compares the position exactly, so whole snapshots are compared only where the coordinates come
  // straight from the script; projected or interpolated points use EXPECT_NEAR instead.
  bool operator==(const Seen&) const = default;
};

// Lets gtest print a readable snapshot when a comparison fails, such as "{p1 h1 r0 (100,200) P0}"
// for the frame of a tap at (100, 200).
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{p" << s.pressed << " h" << s.held << " r" << s.released << " (" << s.position.x << ","
            << s.position.y << ") P" << s.keyP << "}";
}

class ScriptBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { screen::setSize(1080, 1920); }

  // Plays `script` for `frames` frames of `dt` and returns what each frame saw.
  std::vector<Seen> play(const std::string& script, int frames, float dt = 0.02f) {
    // Assigning here destroys the backend of an earlier play() call, so setBackend must follow
    // before the next step. The fixture keeps ownership; Input gets a raw pointer. The name
    // "s.jsonl" is what failure messages start with.
    backend_ = std::make_unique<ScriptedInput>(InputScript::parse(script, "s.jsonl"), rt_.scene());
    input_.setBackend(backend_.get());
    std::vector<Seen> seen;
    for (int i = 0; i < frames; ++i) {
      // The snapshot is taken after the step, so with the default dt seen[i] belongs to time (i +
      // 1) * 0.02: seen[0] is 0.02 and seen[2] is 0.06.
      rt_.stepOnce(dt);
      seen.push_back({input_.pointerPressed(), input_.pointerHeld(), input_.pointerReleased(),
                      input_.pointerPosition(), input_.keyPressed("P")});
    }
    return seen;
  }

  GameObject* addCamera() {
    GameObject* cam = rt_.scene().createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    return cam;
  }

  Runtime rt_;
  // Must stay below rt_, since members are initialised in declaration order and this one calls
  // rt_.add.
  Input& input_ = rt_.add<Input>(Phase::Input);
  std::unique_ptr<ScriptedInput> backend_;
};

TEST_F(ScriptBackendTest, ScriptsRunOnRunTimeSoTheyGoOnWhileTheGameIsPaused) {
  // Game time stays at 0 while the script still reaches 0.05, which lies between seen[1] at 0.04
  // and seen[2] at 0.06.
  rt_.time().paused = true;
  const auto seen = play("{\"at\": 0.05, \"key\": \"P\"}", 4);
  EXPECT_FALSE(seen[1].keyP);
  EXPECT_TRUE(seen[2].keyP);  // the third frame of 0.02 s
  EXPECT_EQ(rt_.time().time, 0.0);
}

TEST_F(ScriptBackendTest, TapPressesInTheFirstFrameAtOrAfterItsTimeAndReleasesInTheNext) {
  const auto seen = play("{\"at\": 0.05, \"tap\": [100, 200]}", 5);
  const Vec2 p(100, 200);
  EXPECT_EQ(seen[1], (Seen{false, false, false, Vec2(0), false}));
  EXPECT_EQ(seen[2], (Seen{true, true, false, p, false}));  // t = 0.06, the first frame >= 0.05
  EXPECT_EQ(seen[3], (Seen{false, false, true, p, false}));
  // The pointer stays where the tap left it instead of going back to the origin.
  EXPECT_EQ(seen[4], (Seen{false, false, false, p, false}));
  EXPECT_TRUE(backend_->finished());
}

TEST_F(ScriptBackendTest, ActionAtAFrameBoundaryRunsInThatFrameDespiteFloatSums) {
  // 50 frames of 0.02 s add up to a hair below 1.0 as floats; the tap still lands in frame 50.
  const auto seen = play("{\"at\": 1.0, \"tap\": [1, 1]}", 51);
  EXPECT_FALSE(seen[48].pressed);
  EXPECT_TRUE(seen[49].pressed);
}

TEST_F(ScriptBackendTest, PixelTargetsAreClampedToTheScreen) {
  // On a 1080 by 1920 screen the last row is 1919, so y = 5000 becomes 1919 and x = -50 becomes 0.
  const auto seen = play("{\"at\": 0, \"tap\": [-50, 5000]}", 1);
  EXPECT_EQ(seen[0].position, Vec2(0, 1919));
}

TEST_F(ScriptBackendTest, PressMoveReleaseHoldBetweenThem) {
  const auto seen = play(
      "{\"at\": 0, \"press\": [10, 10]}\n"
      "{\"at\": 0.03, \"move\": [20, 30]}\n"
      "{\"at\": 0.05, \"release\": [40, 50]}\n",
      4);
  // The frames end at 0.02, 0.04, 0.06 and 0.08, so the press at 0, the move at 0.03 and the
  // release at 0.05 fall into the first three, one each.
  EXPECT_EQ(seen[0], (Seen{true, true, false, Vec2(10, 10), false}));
  EXPECT_EQ(seen[1], (Seen{false, true, false, Vec2(20, 30), false}));
  EXPECT_EQ(seen[2], (Seen{false, false, true, Vec2(40, 50), false}));
  EXPECT_EQ(seen[3], (Seen{false, false, false, Vec2(40, 50), false}));
}

TEST_F(ScriptBackendTest, DragPressesMovesInAStraightLineEveryFrameThenReleases) {
  const auto seen = play("{\"at\": 0, \"drag\": {\"from\": [0, 100], \"to\": [100, 200], \"seconds\": 0.1}}", 8);
  EXPECT_TRUE(seen[0].pressed);
  EXPECT_EQ(seen[0].position, Vec2(0, 100));
  // A drag of 0.1 s spans five steps of 0.02 s, each moving 20 pixels on both axes. At i = 5 the
  // pointer is at the end point but still held; the release takes a frame of its own, seen[6].
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(seen[i].held);
    EXPECT_NEAR(seen[i].position.x, 20.0f * i, 1e-3);
    EXPECT_NEAR(seen[i].position.y, 100.0f + 20.0f * i, 1e-3);
  }
  EXPECT_TRUE(seen[6].released);
  EXPECT_EQ(seen[6].position, Vec2(100, 200));
  EXPECT_FALSE(seen[7].held);
  EXPECT_TRUE(backend_->finished());
}

TEST_F(ScriptBackendTest, KeyIsPressedForOneFrame) {
  const auto seen = play("{\"at\": 0.02, \"key\": \"P\"}", 3);
  EXPECT_EQ(seen[0].keyP, true);
  EXPECT_TRUE(input_.keyHeld("P") == false);
  EXPECT_EQ(seen[1].keyP, false);
}

TEST_F(ScriptBackendTest, TwoTapsInConsecutiveFramesAreBothSeen) {
  // The second tap falls due at 0.04, the time of seen[1], which is also when the first one
  // releases. Counting over five frames checks that neither edge is lost without fixing the frame
  // of the second press.
  const auto seen = play("{\"at\": 0, \"tap\": [1, 1]}\n{\"at\": 0.04, \"tap\": [2, 2]}", 5);
  int presses = 0, releases = 0;
  for (const auto& s : seen) {
    presses += s.pressed;
    releases += s.released;
  }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(releases, 2);
}

TEST_F(ScriptBackendTest, ObjectTargetIsTheMainCamerasScreenPointOfItsPositionPlusOffset) {
  addCamera();
  GameObject* parent = rt_.scene().createObject("Props");
  GameObject* ball = rt_.scene().createObject("Ball", parent);
  // Straight ahead of the camera, so it projects to the middle of the screen, (540, 960). Offsets
  // are added in pixels after that: [5, -3] gives (545, 957).
  ball->transform().setPosition(Vec3(0, 0, 10));

  struct Case {
    std::string target;
    Vec2 expected;
  };
  const std::vector<Case> cases = {
      {"\"Ball\"", Vec2(540, 960)},
      {"\"Props/Ball\"", Vec2(540, 960)},
      {"{\"object\": \"Ball\", \"offset\": [5, -3]}", Vec2(545, 957)},
      {"{\"object\": \"Ball\", \"offset\": [9000, 0]}", Vec2(1079, 960)},  // clamped like a pointer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto seen = play("{\"at\": 0, \"move\": " + c.target + "}", 1);
    EXPECT_FALSE(backend_->failed()) << backend_->failure();
    EXPECT_NEAR(seen[0].position.x, c.expected.x, 0.01);
    EXPECT_NEAR(seen[0].position.y, c.expected.y, 0.01);
  }
}

TEST_F(ScriptBackendTest, ObjectWithAColliderIsTargetedAtTheCollidersCentre) {
  Camera* camera = addCamera()->getComponent<Camera>();
  GameObject* crate = rt_.scene().createObject("Crate");
  crate->transform().setPosition(Vec3(0, 0, 10));
  crate->transform().setLocalScale(Vec3(2));
  crate->addComponent<BoxCollider>()->center = Vec3(1, 0.5f, 0);
  // The collider centre (1, 0.5, 0) is scaled by 2 and moved by the object's position: (2, 1, 10).
  const Vec3 expected = camera->worldToScreen(Vec3(2, 1, 10));
  const auto seen = play("{\"at\": 0, \"move\": \"Crate\"}", 1);
  // Makes sure the collider centre lies visibly off the object's own position, which projects to x
  // = 540; otherwise aiming at the wrong point would pass too.
  EXPECT_GT(expected.x, 541.0f);
  EXPECT_NEAR(seen[0].position.x, expected.x, 0.01);
  EXPECT_NEAR(seen[0].position.y, expected.y, 0.01);
}

TEST_F(ScriptBackendTest, UiElementIsTargetedAtTheCentreOfItsScreenRectangle) {
  GameObject* canvas = rt_.scene().createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* button = rt_.scene().createObject("Play", canvas);
  auto* rect = button->addComponent<RectTransform>();
  rect->pivot = Vec2(0, 0);  // the pivot is the lower-left corner, the centre lies above and right of it
  rect->sizeDelta = Vec2(200, 100);
  rect->setAnchoredPosition(Vec2(100, -300));
  const Vec2 expected = rect->screenRect().center();
  EXPECT_NE(expected, rect->screenPosition());
  // There is no main camera in this scene, so a UI target has to resolve without one.
  const auto seen = play("{\"at\": 0, \"move\": \"Canvas/Play\"}", 1);
  EXPECT_NEAR(seen[0].position.x, expected.x, 0.01);
  EXPECT_NEAR(seen[0].position.y, expected.y, 0.01);
}

TEST_F(ScriptBackendTest, ObjectTargetIsResolvedWhenItsActionStarts) {
  addCamera();
  GameObject* ball = rt_.scene().createObject("Ball");
  ball->transform().setPosition(Vec3(0, 0, 10));
  // Built by hand instead of through play(), because the ball has to move between two steps. The
  // tap at 0.03 is not due in the first step (0.02) but is in the second (0.04); a target resolved
  // at parse time would give x = 540.
  backend_ = std::make_unique<ScriptedInput>(InputScript::parse("{\"at\": 0.03, \"tap\": \"Ball\"}", "s"), rt_.scene());
  input_.setBackend(backend_.get());
  rt_.stepOnce(0.02f);
  ball->transform().setPosition(Vec3(1, 0, 10));  // moved right before the tap
  rt_.stepOnce(0.02f);
  EXPECT_TRUE(input_.pointerPressed());
  EXPECT_GT(input_.pointerPosition().x, 540.0f);
}

TEST_F(ScriptBackendTest, UnusableTargetStopsTheScriptNamingLineAndObject) {
  GameObject* hidden = rt_.scene().createObject("Hidden");
  hidden->setActive(false);
  GameObject* behind = rt_.scene().createObject("Behind");
  behind->transform().setPosition(Vec3(0, 0, -5));
  struct Case {
    bool camera;
    std::string line;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {true, "{\"at\": 0.1, \"tap\": \"Nobody\"}", "s.jsonl:2: tap: no object \"Nobody\" is active"},
      {true, "{\"at\": 0.1, \"press\": \"Hidden\"}", "s.jsonl:2: press: no object \"Hidden\" is active"},
      {true, "{\"at\": 0.1, \"drag\": {\"from\": [0, 0], \"to\": \"Nobody\", \"seconds\": 1}}",
       "s.jsonl:2: drag: to: no object \"Nobody\""},
      {true, "{\"at\": 0.1, \"tap\": \"Behind\"}", "s.jsonl:2: tap: object \"Behind\" has no screen point: it is behind"},
      {false, "{\"at\": 0.1, \"tap\": \"Behind\"}", "no main camera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GameObject* cam = c.camera ? addCamera() : nullptr;
    const auto seen = play("{\"at\": 0, \"key\": \"A\"}\n" + c.line + "\n{\"at\": 0.2, \"tap\": [5, 5]}", 15);
    ASSERT_TRUE(backend_->failed());
    EXPECT_NE(backend_->failure().find(c.expected), std::string::npos) << backend_->failure();
    EXPECT_FALSE(seen.back().pressed || seen.back().released);  // nothing after the failure ran
    // Removes this case's camera so that the next one starts without it; the last case needs a
    // scene with none.
    if (cam) rt_.scene().destroyImmediate(cam);
  }
}

}  // namespace
}  // namespace dw
