// The floating joystick and the mover it drives: placement, the knob clamp, the base's drift, presses
// on UI, release, camera-relative movement, the 95 clamp and the top speed.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/input/joy_stick_panel.h"
#include "game/input/player_move_behaviour.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

// With the canvas at scale factor 1, subtracting this from a pixel gives the anchored position of
// a centre-anchored element.
constexpr Vec2 kCentre{375, 667};

class JoystickTest : public gametest::ControlsTest {
 protected:
  // The canvas has to exist before the mover, because adding the mover creates the joystick and
  // parents it to the canvas. The panel is then found by its clone name, and the fixture adds its
  // own handler beside the mover's to record what is reported.
  JoystickTest() {
    camera = makeCamera(Vec3(0, 10, -10), Vec3(45, 0, 0));
    canvas = makeCanvas();
    dog = rt.scene().createObject("Dog");
    animator = dogAnimator(dog);
    mover = dog->addComponent<PlayerMoveBehaviour>();
    GameObject* found = rt.scene().find("JoyStickPanel(Clone)");
    joystick = found ? found->getComponent<JoyStickPanel>() : nullptr;
    if (joystick) joystick->OnJoyStickInput([this](Vec2 offset) { reports.push_back(offset); });
    frame();
  }
  // The (-1, -1) for an empty list separates a joystick that never reported from one that reported
  // zero.
  Vec2 lastReport() const { return reports.empty() ? Vec2(-1) : reports.back(); }

  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  GameObject* dog = nullptr;
  Animator* animator = nullptr;
  PlayerMoveBehaviour* mover = nullptr;
  JoyStickPanel* joystick = nullptr;
  std::vector<Vec2> reports;
};

TEST_F(JoystickTest, MoverCreatesAHiddenJoystickUnderTheCanvas) {
  ASSERT_NE(joystick, nullptr);
  EXPECT_EQ(joystick->gameObject().parent(), &canvas->gameObject());
  EXPECT_FALSE(joystick->backRect()->gameObject().activeSelf());
  EXPECT_FALSE(joystick->stickMarkerRect()->gameObject().activeSelf());
  EXPECT_EQ(lastReport(), Vec2(0)) << "idle frames report zero";
}

struct DragCase {
  const char* what;
  Vec2 drag;            // pointer offset from the press, pixels (canvas units here)
  Vec2 knob;            // knob offset from the base centre
  Vec2 reported;
  bool baseDrifts;
};

// The knob stops at 50 units from the base while the report carries the full offset: 200 right
// shows the knob at 50 but reports 200, and (60, 80), 100 long, shows it at (30, 40). The base
// drifts only beyond the radius; exactly 50 leaves it in place.
TEST_F(JoystickTest, KnobFollowsTheFingerWithinTheRadius) {
  const DragCase cases[] = {
      {"held still", Vec2(0), Vec2(0), Vec2(0), false},
      {"30 right", Vec2(30, 0), Vec2(30, 0), Vec2(30, 0), false},
      {"50 up", Vec2(0, 50), Vec2(0, 50), Vec2(0, 50), false},
      {"200 right", Vec2(200, 0), Vec2(50, 0), Vec2(200, 0), true},
      {"diagonal 60, 80", Vec2(60, 80), Vec2(30, 40), Vec2(60, 80), true},
  };
  const Vec2 at = kCentre + Vec2(-100, -200);
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    press(at);
    EXPECT_TRUE(joystick->backRect()->gameObject().activeSelf());
    // The base is placed under the press, here (-100, -200) from the centre.
    EXPECT_NEAR(joystick->backRect()->anchoredPosition().x, at.x - kCentre.x, 1e-3f);
    EXPECT_NEAR(joystick->backRect()->anchoredPosition().y, at.y - kCentre.y, 1e-3f);
    moveTo(at + c.drag);
    const Vec2 knob = joystick->stickRect()->anchoredPosition();
    EXPECT_NEAR(knob.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(knob.y, c.knob.y, 1e-3f);
    EXPECT_NEAR(lastReport().x, c.reported.x, 1e-3f);
    EXPECT_NEAR(lastReport().y, c.reported.y, 1e-3f);
    const Vec2 base(joystick->downPosition());
    if (c.baseDrifts) {
      // One frame's drift: the press point moved frame time x 5 of the way to the finger.
      const Vec2 expected = at + c.drag * (kFrame * JoyStickPanel::FollowSpeed);
      EXPECT_NEAR(base.x, expected.x, 1e-3f);
      EXPECT_NEAR(base.y, expected.y, 1e-3f);
    } else {
      EXPECT_EQ(base, at);
    }
    // Also ends the press, so that the next case starts with a fresh base.
    release(at + c.drag);
    EXPECT_FALSE(joystick->backRect()->gameObject().activeSelf());
    EXPECT_EQ(lastReport(), Vec2(0)) << "the release frame reports zero";
  }
}

TEST_F(JoystickTest, AfterTheScreenTurnsTheBaseStillAppearsUnderTheFinger) {
  struct Turn {
    const char* what;
    Vec2 screen;
    Vec2 finger;
  };
  // The landscape finger at x 1100 lies beyond the portrait width, so a base still placed by the
  // old screen size would miss it.
  const Turn turns[] = {
      {"portrait, as the level started", Vec2(750, 1334), Vec2(200, 300)},
      {"turned to landscape", Vec2(1334, 750), Vec2(1100, 200)},
      {"back to portrait", Vec2(750, 1334), Vec2(600, 1100)},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    screen::setSize(static_cast<int>(t.screen.x), static_cast<int>(t.screen.y));
    // Gives the canvas a frame to take up the new size before the press is placed on it.
    frame();
    press(t.finger);
    // Compared in screen pixels, since after the turn canvas units need not equal pixels.
    EXPECT_NEAR(joystick->backRect()->screenPosition().x, t.finger.x, 1e-2f);
    EXPECT_NEAR(joystick->backRect()->screenPosition().y, t.finger.y, 1e-2f);
    release(t.finger);
  }
}

TEST_F(JoystickTest, PressOnUiNeitherShowsNorReports) {
  GameObject* buttonObject = rt.scene().createObject("Button", &canvas->gameObject());
  auto* rect = buttonObject->addComponent<RectTransform>();
  rect->sizeDelta = Vec2(200, 100);
  rect->setAnchoredPosition(Vec2(0, 400));
  buttonObject->addComponent<Image>();
  buttonObject->addComponent<Button>();
  frame();
  // Drops the idle reports from the frames before, leaving only what the press causes.
  reports.clear();
  press(kCentre + Vec2(0, 400));
  EXPECT_FALSE(joystick->backRect()->gameObject().activeSelf());
  for (const Vec2 r : reports) EXPECT_EQ(r, Vec2(0)) << "that frame reports no movement";
  // The button is still held. A press that began on UI stays ignored while the finger moves, and
  // the check also needs at least one zero report, as an empty list would give -1.
  moveTo(kCentre + Vec2(100, 400));
  EXPECT_EQ(lastReport(), Vec2(0));
}

TEST_F(JoystickTest, InvisibleJoystickWorksWithClearImages) {
  // A second joystick beside the fixture's own, with the first argument false for invisible. Only
  // the images' alpha is 0; the objects still take the press and report.
  JoyStickPanel* hidden = JoyStickPanel::GetJoyStickPanel(false, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->backRect()->getComponent<Image>()->color.a, 0.0f);
  EXPECT_EQ(hidden->stickRect()->getComponent<Image>()->color.a, 0.0f);
  Vec2 got(-1);
  hidden->OnJoyStickInput([&](Vec2 v) { got = v; });
  press(kCentre);
  moveTo(kCentre + Vec2(20, 0));
  EXPECT_EQ(got, Vec2(20, 0));
}

TEST_F(JoystickTest, WithoutACanvasOneIsCreated) {
  // An inactive canvas does not count as a parent, so the panel has to create its own.
  canvas->gameObject().setActive(false);
  JoyStickPanel* other = JoyStickPanel::GetJoyStickPanel(true, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->gameObject().parent()->name(), "StandardCanvas");
}

TEST_F(JoystickTest, ScreenUpMovesAlongTheCameraHeading) {
  // A yaw of 90 degrees turns the camera's heading to +x, so pushing the stick up should move the
  // dog along x and turn it to 90 as well.
  camera->transform().setLocalEulerAngles(Vec3(45, 90, 0));
  press(kCentre);
  moveTo(kCentre + Vec2(0, 40));
  frame(120);
  const Vec3 p = dog->transform().position();
  EXPECT_GT(p.x, 0.5f) << "the camera looks along +x";
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  EXPECT_NEAR(dog->transform().eulerAngles().y, 90.0f, 1.0f);
}

// The report is the gap between finger and base, which shrinks as the base follows. Losing a
// twelfth per frame, 200 falls to about 50 in 16 frames; the 180 frames then show that it settles
// at the radius instead of going on to zero.
TEST_F(JoystickTest, HeldFingerPullsTheBaseUntilTheRadius) {
  press(kCentre);
  moveTo(kCentre + Vec2(200, 0));
  frame(180);
  EXPECT_NEAR(lastReport().x, JoyStickPanel::Radius, 0.5f);
}

TEST_F(JoystickTest, LongDeflectionClampsAtTopSpeed) {
  // The level switches the joystick off; the test reports a steady 200-unit deflection itself.
  joystick->gameObject().setActive(false);
  // Reports before each frame, as the joystick would. With the panel inactive, no zero report of
  // its own comes in between.
  auto deflect = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      mover->OnJoyStickInput(Vec2(200, 0));
      frame();
    }
  };
  deflect(120);
  EXPECT_NEAR(glm::length(mover->moveDirection()), 95.0f, 1e-3f);
  // Each frame interpolates from 95 towards 200 again before clamping: about 2.8 at 60 frames a second.
  EXPECT_NEAR(animator->getFloat("Blend"), (95.0f + (200.0f - 95.0f) * kFrame * 10) / 40, 1e-3f);
  const float before = dog->transform().position().x;
  deflect(60);  // one second: 50 physics steps
  // Top speed covers 95 / 50 = 1.9 units a second, or 0.038 per physics step. The tolerance is
  // smaller than one step, so a step too many or too few fails.
  EXPECT_NEAR(dog->transform().position().x - before, 1.9f, 0.01f);
}

TEST_F(JoystickTest, SmallDeflectionTurnsWithoutMoving) {
  press(kCentre);
  moveTo(kCentre + Vec2(-1.5f, 0));
  frame(120);
  // A deflection of 1.5 gives a Blend of 1.5 / 40 = 0.0375, small enough that the dog turns to
  // face left, 270 degrees, but stays exactly at the origin.
  EXPECT_LE(animator->getFloat("Blend"), 0.05f);
  EXPECT_EQ(dog->transform().position(), Vec3(0));
  EXPECT_NEAR(dog->transform().eulerAngles().y, 270.0f, 1.0f);
}

TEST_F(JoystickTest, ACharacterWithAControllerStopsAtAWallAndOneWithoutWalksThrough) {
  // A wall across the way 2 units ahead (its near face at z = 1.75), and two seconds of full speed.
  GameObject* wall = rt.scene().createObject("Wall");
  wall->transform().setPosition(Vec3(0, 0.5f, 2));
  wall->addComponent<BoxCollider>()->size = Vec3(4, 1, 0.5f);
  joystick->gameObject().setActive(false);
  auto walkOn = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      // Straight up on the stick, which is +z here because the camera has no yaw.
      mover->OnJoyStickInput(Vec2(0, 200));
      frame();
    }
  };
  walkOn(120);
  // The wall's far face is at z = 2.25, so 2.5 means the dog has come out on the other side.
  EXPECT_GT(dog->transform().position().z, 2.5f) << "without a controller nothing stops it";

  // Back to the start, so that the second walk meets the same wall from the same distance.
  dog->transform().setPosition(Vec3(0));
  auto* controller = dog->addComponent<CharacterController>();
  controller->radius = 0.3f;
  controller->height = 0.6f;
  // Half the height, which puts the bottom of the controller at the dog's feet.
  controller->center = Vec3(0, 0.3f, 0);
  frame();
  walkOn(120);
  EXPECT_NEAR(dog->transform().position().z, 1.75f - 0.3f, 0.05f) << "it stops with its side against the wall";
  EXPECT_NEAR(dog->transform().position().x, 0.0f, 1e-3f);

  // Switched off while the dog stands against the wall, so the same walk now has to carry it
  // through from about z = 1.45.
  controller->setEnabled(false);
  walkOn(120);
  EXPECT_GT(dog->transform().position().z, 2.5f) << "a disabled controller does not hold it";
}

TEST_F(JoystickTest, DestroyedMoverIsNoLongerCalled) {
  rt.scene().destroy(dog);
  // Lets the pending destroy finish, so that the mover is really gone when the next report is
  // sent.
  frame();
  reports.clear();
  press(kCentre);
  moveTo(kCentre + Vec2(10, 0));
  // The joystick hangs under the canvas and not under the dog, so it survives; the recording
  // handler shows that reports still go out after the mover's has dropped away.
  EXPECT_EQ(lastReport(), Vec2(10, 0)) << "the joystick keeps serving its other handlers";
}

}  // namespace
}  // namespace dw
