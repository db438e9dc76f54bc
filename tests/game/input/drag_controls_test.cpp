// Dragging 3D objects and UI circles: heights, grab offsets, the upward-only rule, the horizontal
// view guard and the stretch animation of a held pointer.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "game/input/circle_drag.h"
#include "game/input/circle_drag6.h"
#include "game/input/object_drag.h"
#include "game/input/on_game_object_drag.h"
#include "tests/game/input/controls_fixture.h"

namespace dw {
namespace {

// The middle of the 750 x 1334 screen the fixture sets, where a camera's straight-ahead ray
// passes.
constexpr Vec2 kCentre{375, 667};

class DragControlsTest : public gametest::ControlsTest {
 protected:
  GameObject* box(const std::string& name, Vec3 position) {
    GameObject* o = rt.scene().createObject(name);
    o->transform().setPosition(position);
    o->addComponent<BoxCollider>()->size = Vec3(1);
    return o;
  }
  // Projects through the main camera, so a test has to call makeCamera first. The depth is
  // dropped.
  Vec2 screenOf(Vec3 world) const {
    const Vec3 s = Camera::main()->worldToScreen(world);
    return {s.x, s.y};
  }
};

TEST_F(DragControlsTest, ObjectDragHoldsHalfAUnitUpAndRightsItself) {
  makeCamera(Vec3(0, 8, -8), Vec3(45, 0, 0));
  GameObject* crate = box("Crate", Vec3(0, 0.5f, 0));
  // Tilted on all three axes, so that the check for an upright crate at the end has something to
  // prove.
  crate->transform().setEulerAngles(Vec3(30, 40, 10));
  crate->addComponent<ObjectDrag>();
  frame();
  const Vec2 grab = screenOf(crate->transform().position());
  press(grab);
  // Right, then right and up, then left and down: pointer moves that would lift or sink the crate
  // if the height followed them.
  const Vec2 targets[] = {grab + Vec2(120, 0), grab + Vec2(120, 200), grab + Vec2(-300, -150)};
  for (Vec2 target : targets) {
    moveTo(target);
    EXPECT_EQ(crate->transform().position().y, 0.5f);
  }
  // Holds the pointer still for 150 frames, 2.5 seconds, because the crate turns upright over time
  // and not at the grab.
  frame(150);
  EXPECT_LT(math::angleBetween(crate->transform().rotation(), math::identity()), 0.5f);
  release(targets[2]);
}

TEST_F(DragControlsTest, OnGameObjectDragKeepsTheGrabOffsetOnThePlane) {
  makeCamera(Vec3(0, 8, -8), Vec3(45, 0, 0));
  GameObject* hand = box("Hand", Vec3(0, 1, 0));
  auto* drag = hand->addComponent<OnGameObjectDrag>();
  Canvas* canvas = makeCanvas();
  GameObject* marker = rt.scene().createObject("circle", &canvas->gameObject());
  marker->addComponent<RectTransform>();
  drag->circle.reset(marker->addComponent<Image>());
  frame();
  // Grab a little off the centre of the box's face.
  const Vec2 grab = screenOf(Vec3(0, 1, 0)) + Vec2(20, 10);
  press(grab);
  // Copied right after the press, so that the later comparison shows whether dragging changed it.
  const Vec3 offset = drag->offset;
  EXPECT_GT(glm::length(offset), 0.0f);
  moveTo(grab + Vec2(150, 80));
  const Vec3 p = hand->transform().position();
  // The height is the starting 1 plus the vertical part of the grab offset; the pointer's own
  // upward move of 80 pixels adds nothing to it.
  EXPECT_NEAR(p.y, 1.0f + offset.y, 1e-4f);
  EXPECT_GT(p.x, 0.5f) << "it follows the pointer to the right";
  EXPECT_EQ(drag->offset, offset) << "the offset is taken at the press only";
  // The marker sits on an overlay canvas, where world positions are screen pixels, so it can be
  // compared directly with the projected hand.
  EXPECT_NEAR(marker->transform().position().x, screenOf(p).x, 1e-2f);
  EXPECT_NEAR(marker->transform().position().y, screenOf(p).y, 1e-2f);
  release(grab + Vec2(150, 80));
}

TEST_F(DragControlsTest, OnGameObjectDragStaysPutUnderALevelView) {
  // Camera and hand share height 1 and the view is level, so the ray through the screen centre
  // runs parallel to the hand's horizontal plane and gives no usable crossing point.
  makeCamera(Vec3(0, 1, -8), Vec3(0));
  GameObject* hand = box("Hand", Vec3(0, 1, 0));
  auto* drag = hand->addComponent<OnGameObjectDrag>();
  frame();
  press(kCentre);
  moveTo(kCentre + Vec2(200, 100));
  const Vec3 p = hand->transform().position();
  EXPECT_EQ(p, Vec3(0, 1, 0));
  // A division by the ray's zero slope would leave an infinity or NaN in the offset even if the
  // hand itself had not moved.
  EXPECT_TRUE(std::isfinite(drag->offset.x));
  release(kCentre);
}

TEST_F(DragControlsTest, HeldPointerAnywherePlaysAndReleaseFreezes) {
  makeCamera(Vec3(0, 8, -8), Vec3(45, 0, 0));
  GameObject* man = rt.scene().createObject("Man");
  Animator* animator = dogAnimator(man);
  auto* drag = box("Hand", Vec3(3, 1, 3))->addComponent<OnGameObjectDrag>();
  drag->player.reset(man);
  frame();
  // The bottom left corner, well away from the hand: the animation depends on the pointer being
  // held, not on a grabbed object.
  press(Vec2(50, 50));
  EXPECT_TRUE(animator->getBool("Stretch"));
  EXPECT_EQ(animator->speed, 1.0f);
  release(Vec2(50, 50));
  EXPECT_EQ(animator->speed, 0.0f);
  EXPECT_TRUE(animator->getBool("Stretch")) << "the pose freezes, the bool stays";
}

class CircleDragTest : public gametest::ControlsTest {
 protected:
  // Puts the circle 300 units below the canvas centre, at pixel (375, 367), with a half width of
  // 60. The closing frame lets the new elements settle before a test starts.
  CircleDragTest() {
    canvas = makeCanvas();
    circle = rt.scene().createObject("circle", &canvas->gameObject());
    auto* rect = circle->addComponent<RectTransform>();
    rect->sizeDelta = Vec2(120);
    rect->setAnchoredPosition(Vec2(0, -300));
    circle->addComponent<Image>()->sprite = "circle";
    frame();
  }
  Vec3 circlePosition() const { return circle->transform().position(); }
  Canvas* canvas = nullptr;
  GameObject* circle = nullptr;
};

TEST_F(CircleDragTest, CircleDragMovesOnlyUpwards) {
  auto* drag = circle->addComponent<CircleDrag>();
  GameObject* girl = rt.scene().createObject("Girl");
  Animator* animator = dogAnimator(girl);
  drag->player.reset(girl);
  const Vec3 start = circlePosition();
  struct Step {
    const char* what;
    Vec2 pointer;
    float expectedY;
    bool isDrag;
  };
  // Each row starts from where the previous one left the circle. From y 367, the pointer at 487
  // lifts it there; 427 is then below it, so it stays at 487 and isDrag drops; 567 lifts it again.
  // A pointer exactly level still counts as dragging.
  const Step steps[] = {
      {"level with the circle", Vec2(start.x + 40, start.y), start.y, true},
      {"above", Vec2(start.x + 80, start.y + 120), start.y + 120, true},
      {"below", Vec2(start.x, start.y + 60), start.y + 120, false},
      {"back above", Vec2(start.x, start.y + 200), start.y + 200, true},
  };
  // The handlers are called directly, without a press or UI events; moveTo only supplies the
  // pointer position they work from.
  drag->BeginDragCircleImage();
  EXPECT_TRUE(animator->getBool("Stretch"));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    moveTo(s.pointer);
    drag->DragCircleImage();
    EXPECT_EQ(circlePosition().x, start.x) << "only vertical";
    EXPECT_EQ(circlePosition().y, s.expectedY);
    EXPECT_EQ(drag->isDrag, s.isDrag);
  }
  drag->EndDragCircleImage();
  EXPECT_FALSE(drag->isDrag);
}

TEST_F(CircleDragTest, CircleDrag6JumpsToThePointerThroughTheUiEvents) {
  auto* drag = circle->addComponent<CircleDrag6>();
  auto* events = circle->addComponent<PointerEvents>();
  // The handlers are bound by name, so this also covers the lookup of the registered methods that
  // the other circle test bypasses.
  events->onDrag.bindings.push_back({Ref<Component>(drag), "DragCircle"});
  events->onEndDrag.bindings.push_back({Ref<Component>(drag), "EndDragCircle"});
  const Vec3 start = circlePosition();
  // Five units inside the right edge, so the press hits the circle far from its middle and a kept
  // grab offset would show up as a 55 pixel error.
  const Vec2 edge(start.x + 55, start.y);
  press(edge);
  moveTo(edge + Vec2(0, 20));  // past the drag threshold: begin-drag and drag this frame
  EXPECT_TRUE(drag->isDrag);
  // The circle's centre goes to the pointer itself, (430, 387).
  EXPECT_EQ(circlePosition(), Vec3(edge.x, edge.y + 20, 0));
  // Far outside the circle's old bounds: once begun, the drag follows the pointer without needing
  // it over the image.
  moveTo(Vec2(700, 1300));
  EXPECT_EQ(circlePosition(), Vec3(700, 1300, 0));
  release(Vec2(700, 1300));
  EXPECT_FALSE(drag->isDrag);
}

}  // namespace
}  // namespace dw
