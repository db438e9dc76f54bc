#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/ui_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace dw::uitest {
namespace {

class RectTransformTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    screen::setSize(1500, 2668);  // scale factor exactly 2: canvas 750 x 1334
    canvas = makeCanvas("Canvas");
  }
  static void expectRect(const UiRect& got, const UiRect& want) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3f);
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3f);
  }
  Canvas* canvas = nullptr;
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    UiRect canvasRect;  // relative to the canvas centre
  };
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {{-50, -50}, {50, 50}}},
      {"centre offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {100, 20}, {{-20, -50}, {80, -30}}},
      {"lower-left", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {{-355, -637}, {-255, -587}}},
      {"upper-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {{315, 607}, {365, 657}}},
      {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {{-365, -657}, {365, 657}}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {{-375, -657}, {375, -577}}},
      {"pivot corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {40, 60}, {{-40, 0}, {0, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* r = makeRect(c.name, &canvas->gameObject(), c.anchored, c.sizeDelta);
    r->anchorMin = c.anchorMin;
    r->anchorMax = c.anchorMax;
    r->pivot = c.pivot;
    expectRect(r->canvasRect(), c.canvasRect);
    // Screen pixels are canvas units times 2 from the screen centre (750, 1334).
    const Vec2 centre(750, 1334);
    expectRect(r->screenRect(), {centre + c.canvasRect.min * 2.0f, centre + c.canvasRect.max * 2.0f});
    EXPECT_EQ(r->anchoredPosition(), c.anchored);
  }
}

TEST_F(RectTransformTest, ChildAnchorsToItsParentsRectangle) {
  RectTransform* panel = makeRect("Panel", &canvas->gameObject(), {100, 0}, {200, 200});
  RectTransform* dot = makeRect("Dot", &panel->gameObject(), {0, 0}, {20, 20});
  dot->anchorMin = dot->anchorMax = Vec2(0, 0);  // the panel's lower-left corner
  expectRect(dot->canvasRect(), {{-10, -110}, {10, -90}});
  // Resizing the parent moves a corner-anchored child with the corner; its anchored position stays.
  panel->sizeDelta = {400, 200};
  expectRect(dot->canvasRect(), {{-110, -110}, {-90, -90}});
  EXPECT_EQ(dot->anchoredPosition(), Vec2(0, 0));
}

TEST_F(RectTransformTest, FrameLayoutFollowsChangesToTheTree) {
  // The frame's layout pass keeps its order of elements between changes to the tree, and skips an
  // element whose inputs are as before; after each change every element must sit where its parent's
  // rectangle puts it now.
  RectTransform* left = makeRect("Left", &canvas->gameObject(), {0, 0}, {200, 100});
  left->anchorMin = left->anchorMax = Vec2(0, 0.5f);
  RectTransform* right = makeRect("Right", &canvas->gameObject(), {0, 0}, {300, 300});
  right->anchorMin = right->anchorMax = Vec2(1, 0.5f);
  GameObject* plain = rt.scene().createObject("Plain", &right->gameObject());
  RectTransform* dot = makeRect("Dot", &left->gameObject(), {0, 0}, {10, 10});
  dot->anchorMin = dot->anchorMax = Vec2(0, 0);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"first pass", [] {}},
      {"moved to another parent", [&] { dot->gameObject().setParent(&right->gameObject(), false); }},
      {"moved below a plain object", [&] { dot->gameObject().setParent(plain, false); }},
      {"the plain object becomes an element",
       [&] {
         RectTransform* r = plain->addComponent<RectTransform>();
         r->sizeDelta = {50, 40};
       }},
      {"that element goes at once", [&] { rt.scene().destroyImmediate(plain->getComponent<RectTransform>()); }},
      {"a new element", [&] { makeRect("New", &left->gameObject(), {5, 5}, {20, 20})->anchorMin = Vec2(1, 1); }},
      {"anchors edited", [&] { right->anchorMin = right->anchorMax = Vec2(0.25f, 1); }},
      {"a parent resized", [&] { right->sizeDelta = {120, 80}; }},
      {"an offset written by hand", [&] { dot->transform().setLayoutOffset({1, 2, 3}); }},
      {"a parent destroyed at the end of the frame", [&] { rt.scene().destroy(&left->gameObject()); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    frame();
    for (RectTransform* r : rt.scene().componentsOfType<RectTransform>()) {
      if (!r->isAlive() || !r->gameObject().isAlive()) continue;
      const UiRect parentRect = ui::localRectOf(*r->gameObject().parent());
      EXPECT_EQ(r->transform().layoutOffset(), r->layoutOffsetIn(parentRect)) << r->name();
    }
  }
}

TEST_F(RectTransformTest, AQueryPlacesEveryElementAboveIt) {
  // A rectangle query lays out the element and each one above it from its parent's rectangle, also
  // through plain objects and below an object that is no canvas.
  for (GameObject* top : {&canvas->gameObject(), rt.scene().createObject("NoCanvas")}) {
    SCOPED_TRACE(top->name());
    RectTransform* panel = makeRect("Panel", top, {10, 20}, {300, 200});
    panel->anchorMin = Vec2(0.25f, 0);
    panel->pivot = Vec2(0.2f, 0.7f);  // a plain child is centred on the object, not on this rectangle
    GameObject* plain = rt.scene().createObject("Plain", &panel->gameObject());
    RectTransform* inner = makeRect("Inner", plain, {0, 0}, {-20, 40});
    inner->anchorMin = Vec2(0, 0);
    inner->anchorMax = Vec2(1, 0.5f);
    RectTransform* dot = makeRect("Dot", &inner->gameObject(), {1, 1}, {4, 4});
    dot->anchorMin = dot->anchorMax = Vec2(1, 1);
    dot->pivot = Vec2(0, 1);
    // Edited by hand, with no frame in between: the query must see every edit.
    panel->sizeDelta = {500, 120};
    inner->pivot = Vec2(0.75f, 0.25f);
    dot->screenPosition();
    for (const RectTransform* r : {panel, inner, dot}) {
      const GameObject* parent = r->gameObject().parent();
      EXPECT_EQ(r->transform().layoutOffset(), r->layoutOffsetIn(ui::localRectOf(*parent))) << r->name();
    }
  }
}

TEST_F(RectTransformTest, LocalPositionScaleAndRotationActAboutThePivot) {
  RectTransform* r = makeRect("Box", &canvas->gameObject(), {0, 0}, {100, 100});
  r->pivot = {0, 0};
  // The anchored position is the local position: moving it (as a tween does) moves the rectangle.
  Vec3 p = r->transform().localPosition();
  p.x = 50;
  r->transform().setLocalPosition(p);
  expectRect(r->canvasRect(), {{50, 0}, {150, 100}});
  r->transform().setLocalScale(Vec3(2, 0.5f, 1));
  expectRect(r->canvasRect(), {{50, 0}, {250, 50}});
  r->transform().setLocalScale(Vec3(1));
  r->transform().setLocalEulerAngles(Vec3(0, 0, 90));
  expectRect(r->canvasRect(), {{-50, 0}, {50, 100}});
  // A parent's scale carries over to its children.
  r->transform().setLocalEulerAngles(Vec3(0));
  RectTransform* panel = makeRect("Panel", &canvas->gameObject(), {0, 0}, {10, 10});
  r->gameObject().setParent(&panel->gameObject(), false);
  panel->transform().setLocalScale(Vec3(3));
  expectRect(r->canvasRect(), {{150, 0}, {450, 300}});
}

TEST_F(RectTransformTest, WorldPositionIsScreenPixels) {
  RectTransform* r = makeRect("Circle", &canvas->gameObject(), {25, -50}, {10, 10});
  r->anchorMin = r->anchorMax = Vec2(1, 1);
  EXPECT_EQ(r->screenPosition(), Vec2(1500 + 50, 2668 - 100));
  EXPECT_NEAR(r->transform().position().x, 1550.0f, 1e-3f);
  // Putting the element under a pointer position through its transform or the helper is the same.
  r->transform().setPosition(Vec3(300, 400, 0));
  EXPECT_NEAR(r->screenPosition().x, 300.0f, 1e-3f);
  EXPECT_NEAR(r->screenPosition().y, 400.0f, 1e-3f);
  r->setScreenPosition({700, 900});
  const UiRect s = *ui::screenRectOf(r->gameObject());
  EXPECT_NEAR(s.center().x, 700.0f, 1e-3f);
  EXPECT_NEAR(s.center().y, 900.0f, 1e-3f);
  // Not a UI element: no screen rectangle.
  EXPECT_FALSE(ui::screenRectOf(*rt.scene().createObject("Prop")).has_value());
}

TEST_F(RectTransformTest, ScreenResizeKeepsAnchoredPlacement) {
  RectTransform* corner = makeRect("Corner", &canvas->gameObject(), {-20, -20}, {40, 40});
  corner->anchorMin = corner->anchorMax = corner->pivot = Vec2(1, 1);
  screen::setSize(1080, 1920);  // factor 1.44
  frame();  // the event system refreshes the layout each frame
  const UiRect s = corner->screenRect();
  EXPECT_NEAR(s.max.x, 1080.0f - 20 * 1.44f, 1e-2f);
  EXPECT_NEAR(s.max.y, 1920.0f - 20 * 1.44f, 1e-2f);
  EXPECT_NEAR(corner->transform().position().x, 1080.0f - 20 * 1.44f, 1e-2f);
}

}  // namespace
}  // namespace dw::uitest
