// Swipes on a dog: thresholds, the press deciding, diagonal swipes, timers and turns.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/input/slide_controller.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

// Screen centre on a 750 x 1334 screen: the dog's middle.
constexpr Vec2 kOnDog{375, 667};
// 133 pixels above the centre: beside the dog's box.
constexpr Vec2 kOffDog{375, 800};

// Every test swipes on one dog that sits straight ahead of the camera, so its box covers the
// screen centre. A swipe goes through the fixture's press, move and release; the outcome is read
// back from two places, the animator's bools and the controller's own flags and timers. The
// constructor runs one frame before the test body starts.
class SlideControllerTest : public gametest::ControlsTest {
 protected:
  SlideControllerTest() {
    makeCamera(Vec3(0, 1, -10), Vec3(0));
    dog = rt.scene().createObject("Dog");
    dog->transform().setPosition(Vec3(0, 1, 0));
    dog->addComponent<BoxCollider>()->size = Vec3(2);
    animator = dogAnimator(dog);
    slide = dog->addComponent<SlideController>();
    frame();
  }
  void swipe(Vec2 from, Vec2 to) {
    press(from);
    moveTo((from + to) * 0.5f);
    release(to);
  }

  GameObject* dog = nullptr;
  Animator* animator = nullptr;
  SlideController* slide = nullptr;
};

// The first three flags are animator bools and the last two are the controller's isLeft and
// isRight, so a left walk expects both walk and left.
struct SwipeCase {
  const char* what;
  SlideType type;
  Vec2 from;
  Vec2 to;
  bool sit, jump, walk, left, right;
};

TEST_F(SlideControllerTest, JudgesEachModeAtItsThreshold) {
  // The limit is strict: 100 pixels fail and 101 pass. Up_Down weighs only vertical travel, so
  // (300, -150) still sits while (300, 50) fails. The last case travels 133 pixels down, far
  // enough to sit, so only its starting point can make it fail.
  const SwipeCase cases[] = {
      {"down 100 fails", SlideType::Down, kOnDog, kOnDog - Vec2(0, 100), false, false, false, false, false},
      {"down 101 sits", SlideType::Down, kOnDog, kOnDog - Vec2(0, 101), true, false, false, false, false},
      {"up in down mode fails", SlideType::Down, kOnDog, kOnDog + Vec2(0, 150), false, false, false, false, false},
      {"up 100 fails", SlideType::Up, kOnDog, kOnDog + Vec2(0, 100), false, false, false, false, false},
      {"up 101 jumps", SlideType::Up, kOnDog, kOnDog + Vec2(0, 101), false, true, false, false, false},
      {"up-down diagonal down sits", SlideType::Up_Down, kOnDog, kOnDog + Vec2(300, -150), true, false, false, false, false},
      {"up-down up jumps", SlideType::Up_Down, kOnDog, kOnDog + Vec2(0, 101), false, true, false, false, false},
      {"up-down sideways fails", SlideType::Up_Down, kOnDog, kOnDog + Vec2(300, 50), false, false, false, false, false},
      {"left 100 fails", SlideType::Left, kOnDog, kOnDog - Vec2(100, 0), false, false, false, false, false},
      {"left 101 walks left", SlideType::Left, kOnDog, kOnDog - Vec2(101, 0), false, false, true, true, false},
      {"right 101 walks right", SlideType::Right, kOnDog, kOnDog + Vec2(101, 0), false, false, true, false, true},
      {"left in right mode fails", SlideType::Right, kOnDog, kOnDog - Vec2(200, 0), false, false, false, false, false},
      {"left-right right", SlideType::Left_Right, kOnDog, kOnDog + Vec2(101, 0), false, false, true, false, true},
      {"left-right left", SlideType::Left_Right, kOnDog, kOnDog - Vec2(101, 0), false, false, true, true, false},
      {"left-right 100 fails", SlideType::Left_Right, kOnDog, kOnDog + Vec2(100, 0), false, false, false, false, false},
      {"started off the dog", SlideType::Down, kOffDog, kOnDog, false, false, false, false, false},
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.what);
    slide->slideType = c.type;
    // All cases share one dog. Without this reset the Sit set by "down 101 sits" would still be
    // true in the next case, which expects false.
    slide->isLie = slide->isJump = slide->isLeft = slide->isRight = false;
    slide->lieTime = slide->jumpTime = slide->leftTime = slide->rightTime = 0;
    for (const char* name : {"Sit", "Jump", "Walk"}) animator->setBool(name, false);
    swipe(c.from, c.to);
    EXPECT_EQ(animator->getBool("Sit"), c.sit);
    EXPECT_EQ(animator->getBool("Jump"), c.jump);
    EXPECT_EQ(animator->getBool("Walk"), c.walk);
    EXPECT_EQ(slide->isLeft, c.left);
    EXPECT_EQ(slide->isRight, c.right);
    EXPECT_FALSE(slide->isHit) << "every release clears the press";
  }
}

// The pressed object is matched by name, not identity: pressing the twin makes the controller's
// own dog sit.
TEST_F(SlideControllerTest, AnotherObjectOfTheSameNameCounts) {
  slide->slideType = SlideType::Down;
  GameObject* twin = rt.scene().createObject("Dog");
  twin->transform().setPosition(Vec3(0, 3, 0));  // about 230 pixels above the centre
  twin->addComponent<BoxCollider>()->size = Vec3(1);
  // A press 133 pixels up already misses the first dog, so one at 230 can only land on the twin.
  // The 130 pixels of travel then pass the threshold.
  swipe(kOnDog + Vec2(0, 230), kOnDog + Vec2(0, 100));
  EXPECT_TRUE(animator->getBool("Sit"));
}

TEST_F(SlideControllerTest, UpDownTimersResetSitAndJump) {
  slide->slideType = SlideType::Up_Down;
  swipe(kOnDog, kOnDog - Vec2(0, 150));
  EXPECT_TRUE(slide->isLie);
  frame(250);  // about 4.17 s
  EXPECT_TRUE(animator->getBool("Sit"));
  // 260 frames are about 4.33 s, so the sit has to end between 4.17 s and here.
  frame(10);
  EXPECT_FALSE(animator->getBool("Sit"));
  EXPECT_FALSE(slide->isLie);
  EXPECT_EQ(slide->lieTime, 0.0f);

  swipe(kOnDog, kOnDog + Vec2(0, 150));
  EXPECT_TRUE(animator->getBool("Jump"));
  // A jump is over much sooner than a sit: 70 frames are about 1.17 s.
  frame(70);
  EXPECT_FALSE(animator->getBool("Jump"));
}

TEST_F(SlideControllerTest, DownAndUpModesKeepTheirBoolSet) {
  slide->slideType = SlideType::Up;
  swipe(kOnDog, kOnDog + Vec2(0, 150));
  // Five seconds, longer than both the sit and the jump last in Up_Down mode, so a running timer
  // would have cleared the bool.
  frame(300);
  EXPECT_TRUE(animator->getBool("Jump"));
}

TEST_F(SlideControllerTest, LeftTurnReachesItsHeadingAndStopsAfterASecond) {
  slide->slideType = SlideType::Left;
  swipe(kOnDog, kOnDog - Vec2(200, 0));
  // 58 frames are about 0.97 s and the next 6 bring it to 1.07 s, which brackets the one-second
  // end of the walk.
  frame(58);
  EXPECT_TRUE(animator->getBool("Walk"));
  frame(6);
  EXPECT_FALSE(animator->getBool("Walk"));
  EXPECT_FALSE(slide->isLeft);
  // A left turn of 90 degrees reads as 270 here.
  EXPECT_NEAR(dog->transform().eulerAngles().y, 270.0f, 3.0f);
  frame(30);
  EXPECT_NEAR(dog->transform().eulerAngles().y, 270.0f, 3.0f) << "the heading stays";
}

TEST_F(SlideControllerTest, OppositeSwipeCancelsTheRunningTurn) {
  slide->slideType = SlideType::Left_Right;
  swipe(kOnDog, kOnDog - Vec2(200, 0));
  frame(10);
  EXPECT_GT(slide->leftTime, 0.0f);
  swipe(kOnDog, kOnDog + Vec2(200, 0));
  EXPECT_FALSE(slide->isLeft);
  EXPECT_EQ(slide->leftTime, 0.0f);
  EXPECT_TRUE(slide->isRight);
  frame(70);
  // The heading is absolute: whatever the cancelled left turn had covered must leave no offset
  // from 90.
  EXPECT_NEAR(dog->transform().eulerAngles().y, 90.0f, 3.0f);
}

}  // namespace
}  // namespace dw
