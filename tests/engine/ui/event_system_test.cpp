/*
 * Drives a simulated pointer over small canvases and checks who hears of it: which graphic is hit,
 * when a button clicks, and how a drag begins, moves and ends. Presses, moves and releases go in
 * through the fixture, the event system turns them into calls on buttons and pointer receivers,
 * and recorders write those calls to a log that is compared line by line, order included. Buttons
 * also change what the game reads from the input, so the filtered and the raw pointer state are
 * both checked. The drag tests share one circle whose receiver logs under "c".
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/ui/ui_fixture.h"

namespace dw::uitest {
namespace {

using EventSystemTest = UiFixture;
using Log = std::vector<std::string>;

TEST_F(EventSystemTest, TopmostRaycastTargetWins) {
  // Each case builds a scene where images overlap at the canvas centre and names the one hit there.
  struct Case {
    const char* name;
    std::function<void(EventSystemTest&)> build;
    const char* expected;  // "" for no hit
  };
  // Ties are settled from the outside in: a canvas's sort order first, then the later canvas, then
  // the later element in the tree, a child counting as later than its parent.
  const Case cases[] = {
      {"later sibling on top",
       [](EventSystemTest& t) {
         // Second is moved 10 to the right but spans -40 to 60, so both images cover the centre
         // and the order alone decides.
         GameObject* c = &t.makeCanvas("C")->gameObject();
         t.makeImage("First", c, {0, 0}, {100, 100});
         t.makeImage("Second", c, {10, 0}, {100, 100});
       },
       "Second"},
      {"child over parent",
       [](EventSystemTest& t) {
         GameObject* c = &t.makeCanvas("C")->gameObject();
         Image* panel = t.makeImage("Panel", c, {0, 0}, {300, 300});
         t.makeImage("Child", &panel->gameObject(), {0, 0}, {50, 50});
         t.makeImage("Sibling", c, {200, 0}, {50, 50});  // later but elsewhere
       },
       "Child"},
      {"higher sort order wins over later canvas",
       [](EventSystemTest& t) {
         t.makeImage("Front", &t.makeCanvas("A", 5)->gameObject(), {0, 0}, {100, 100});
         t.makeImage("Back", &t.makeCanvas("B", 0)->gameObject(), {0, 0}, {100, 100});
       },
       "Front"},
      {"equal sort order: later canvas on top",
       [](EventSystemTest& t) {
         t.makeImage("Old", &t.makeCanvas("A")->gameObject(), {0, 0}, {100, 100});
         t.makeImage("New", &t.makeCanvas("B")->gameObject(), {0, 0}, {100, 100});
       },
       "New"},
      {"raycastTarget false is ignored",
       [](EventSystemTest& t) {
         GameObject* c = &t.makeCanvas("C")->gameObject();
         t.makeImage("Under", c, {0, 0}, {100, 100});
         t.makeImage("Glass", c, {0, 0}, {100, 100})->raycastTarget = false;
         t.makeRect("Label", c, {0, 0}, {100, 100})->gameObject().addComponent<Text>();  // texts let it through
       },
       "Under"},
      {"inactive canvas, hidden object and disabled image are ignored",
       [](EventSystemTest& t) {
         GameObject* c = &t.makeCanvas("C")->gameObject();
         t.makeImage("Visible", c, {0, 0}, {100, 100});
         t.makeImage("Hidden", c, {0, 0}, {100, 100})->gameObject().setActive(false);
         t.makeImage("Disabled", c, {0, 0}, {100, 100})->setEnabled(false);
         // Sort orders 10 and 11 would put these two canvases on top of Visible if they were not
         // skipped.
         Canvas* off = t.makeCanvas("Off", 10);
         t.makeImage("OnOffCanvas", &off->gameObject(), {0, 0}, {100, 100});
         off->gameObject().setActive(false);
         Canvas* disabled = t.makeCanvas("DisabledCanvas", 11);
         t.makeImage("OnDisabledCanvas", &disabled->gameObject(), {0, 0}, {100, 100});
         disabled->setEnabled(false);
       },
       "Visible"},
      {"transparent image still catches",
       [](EventSystemTest& t) {
         // Opacity plays no part in hit testing, so an invisible image can serve as a touch area.
         t.makeImage("Clear", &t.makeCanvas("C")->gameObject(), {0, 0}, {100, 100})->color.a = 0.0f;
       },
       "Clear"},
      {"nothing under the pointer",
       [](EventSystemTest& t) { t.makeImage("Away", &t.makeCanvas("C")->gameObject(), {200, 200}, {50, 50}); },
       ""},
      {"image outside any canvas is not UI",
       [](EventSystemTest& t) { t.makeImage("Loose", nullptr, {375, 667}, {100, 100}); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the canvases of the case before, which would otherwise still be hit.
    rt.scene().clear();
    c.build(*this);
    GameObject* hit = events->raycast(at({0, 0}));
    EXPECT_EQ(hit ? hit->name() : std::string(), c.expected);
    // The yes-or-no question has to agree with the raycast for the same point.
    EXPECT_EQ(events->isOverUi(at({0, 0})), *c.expected != '\0');
  }
}

TEST_F(EventSystemTest, PointerOverUiFollowsThePointer) {
  GameObject* c = &makeCanvas("C")->gameObject();
  makeImage("Button", c, {0, 0}, {100, 100});
  makeImage("Hint", c, {200, 0}, {100, 100})->raycastTarget = false;
  struct Case {
    Vec2 canvasPoint;
    bool over;
  };
  // Button spans -50 to 50 on both axes, so (49, -49) is just inside and (60, 0) outside. The last
  // point lies on Hint, which is no raycast target.
  const Case cases[] = {{{0, 0}, true}, {{49, -49}, true}, {{60, 0}, false}, {{200, 0}, false}};
  for (const Case& k : cases) {
    moveTo(at(k.canvasPoint));
    EXPECT_EQ(events->isPointerOverUi(), k.over) << k.canvasPoint.x << "," << k.canvasPoint.y;
  }
  c->setActive(false);
  moveTo(at({0, 0}));
  EXPECT_FALSE(events->isPointerOverUi());
}

TEST_F(EventSystemTest, ClickFiresOnReleaseOverThePressedButton) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // press at the first point, move through the rest, release at the last
    Log expected;
  };
  // The images are 100 wide and their centres 200 apart, so they do not touch; the third point is
  // above both.
  const Vec2 a{-100, 0}, b{100, 0}, outside{0, 400};
  const Case cases[] = {
      {"press and release on A", {a, a}, {"A:click"}},
      {"press on A, release on B", {a, b}, {}},
      {"press on B, release on A", {b, a}, {}},
      {"press outside, release on A", {outside, a}, {}},
      {"leave A and come back", {a, outside, a}, {"A:click"}},
      {"press on A's label child", {a + Vec2(0, 30), a}, {"A:click"}},
  };
  // One pair of buttons serves all the cases, so a press left unfinished by one case would disturb
  // the next.
  GameObject* c = &makeCanvas("C")->gameObject();
  Image* imageA = makeImage("A", c, a, {100, 100});
  makeButton(&imageA->gameObject(), "A");
  // Covers y from 20 to 40 inside A and has no button of its own, so a press at (0, 30) from A's
  // centre lands on it first.
  makeImage("Label", &imageA->gameObject(), {0, 30}, {80, 20});  // a child graphic: bubbles to A
  makeButton(&makeImage("B", c, b, {100, 100})->gameObject(), "B");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Log got = during([&] {
      press(at(k.path.front()));
      // Visits just the points between the first and the last. A path of two points has none, so
      // the pointer then travels and lets go in one call to release.
      for (std::size_t i = 1; i + 1 < k.path.size(); ++i) moveTo(at(k.path[i]));
      release(at(k.path.back()));
      // One frame more, so that a late or repeated click would still land in the log.
      frame();
    });
    EXPECT_EQ(got, k.expected);
  }
}

// Follows one button through its states, with the click log on one side and the game's view of the
// pointer on the other. The filtered input hides a claimed press from start to release, and the
// raw input still shows it.
TEST_F(EventSystemTest, ClickNeedsAnInteractableButtonAndGameCodeNeverSeesItsPress) {
  GameObject* c = &makeCanvas("C")->gameObject();
  Button* button = makeButton(&makeImage("A", c, {0, 0}, {100, 100})->gameObject(), "A");
  button->interactable = false;
  EXPECT_EQ(during([&] { press(at({0, 0})); release(at({0, 0})); }), Log{});
  button->interactable = true;
  int clicksSeen = 0;
  // A listener added in code, next to the binding that writes "A:click"; both must fire once for
  // the one click.
  button->clicked.add([&] { ++clicksSeen; });
  press(at({0, 0}));
  EXPECT_FALSE(input->pointerPressed());  // the button took the press: a level polling presses must not act on it
  EXPECT_TRUE(input->rawPointerPressed());
  EXPECT_TRUE(button->isPressed());
  // The click belongs to the release, so the press alone has not counted.
  EXPECT_EQ(clicksSeen, 0);
  EXPECT_EQ(during([&] { moveTo(at({0, 200})); }), Log{});
  EXPECT_FALSE(input->pointerHeld());  // dragged off the button: still the button's press
  EXPECT_EQ(during([&] { moveTo(at({0, 0})); release(at({0, 0})); }), Log{"A:click"});  // bindings, then code listeners
  EXPECT_FALSE(input->pointerReleased());
  EXPECT_EQ(clicksSeen, 1);
  EXPECT_FALSE(button->isPressed());
  // The next press, off every button, is the game's again; so is a press on a disabled button.
  press(at({0, 300}));
  EXPECT_TRUE(input->pointerPressed());
  release(at({0, 300}));
  EXPECT_TRUE(input->pointerReleased());
  button->interactable = false;
  press(at({0, 0}));
  EXPECT_TRUE(input->pointerPressed());
  release(at({0, 0}));
  // A button that shares its press with the game (claimsPress off) still clicks.
  button->interactable = true;
  // Set before the press, since the press is what gets claimed.
  button->claimsPress = false;
  press(at({0, 0}));
  EXPECT_TRUE(input->pointerPressed());
  EXPECT_EQ(during([&] { release(at({0, 0})); }), Log{"A:click"});
  EXPECT_TRUE(input->pointerReleased());
}

// A canvas with one image 100 x 100 at its centre that receives pointer events.
class DragTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    canvas = makeCanvas("C");
    circle = makeImage("Circle", &canvas->gameObject(), {0, 0}, {100, 100});
    target = listen(&circle->gameObject(), "c");
  }
  Canvas* canvas = nullptr;
  Image* circle = nullptr;
  // Sits on the circle's object and goes with it, so a test that destroys the circle must not use
  // it afterwards.
  PointerEvents* target = nullptr;
};

TEST_F(DragTest, BeginsPastTheThresholdThenDragsOnEveryMove) {
  // Scale factor 1 here: the threshold is 10 pixels.
  EXPECT_EQ(during([&] { press(at({0, 0})); }), (Log{"c:down"}));
  EXPECT_EQ(during([&] { moveTo(at({6, 0})); }), Log{});             // under the threshold
  // The distance is measured in a straight line: the root of 6 * 6 + 8 * 8 is 10. The move that
  // reaches the threshold gives both the begin and the first drag.
  EXPECT_EQ(during([&] { moveTo(at({6, 8})); }), (Log{"c:begin", "c:drag"}));  // exactly 10: begins
  EXPECT_EQ(during([&] { frame(); }), Log{});                         // no movement, no drag
  EXPECT_EQ(during([&] { moveTo(at({300, 300})); }), Log{"c:drag"});  // leaving the element keeps the drag
  // The up comes before the end, and the receiver gets both although the pointer is far outside
  // it.
  EXPECT_EQ(during([&] { release(at({300, 300})); }), (Log{"c:up", "c:end"}));
  EXPECT_EQ(during([&] { moveTo(at({0, 0})); frame(); }), Log{});
}

TEST_F(DragTest, ReleaseBeforeTheThresholdIsNoDrag) {
  // The distance is about 7.1, under 10, so the up arrives with no begin or end around it.
  EXPECT_EQ(during([&] { press(at({0, 0})); moveTo(at({5, 5})); release(at({5, 5})); }), (Log{"c:down", "c:up"}));
}

TEST_F(DragTest, MoveInTheReleaseFrameIsDraggedBeforeTheEnd) {
  press(at({0, 0}));
  // The pointer jumps 40 and lets go in the same frame; a handler still gets the final position as
  // a drag before the end.
  EXPECT_EQ(during([&] { release(at({40, 0})); }), (Log{"c:begin", "c:drag", "c:up", "c:end"}));
}

TEST_F(DragTest, ThresholdScalesWithTheCanvas) {
  screen::setSize(1500, 2668);  // factor 2: 20 pixels
  // Lets a frame pass at the new size before the press.
  frame();
  press(at({0, 0}));
  // The offsets given to at() count as screen pixels from the centre: 15 is short of the 20
  // needed, 21 is past it.
  EXPECT_EQ(during([&] { moveTo(at({15, 0})); }), Log{});
  EXPECT_EQ(during([&] { moveTo(at({21, 0})); }), (Log{"c:begin", "c:drag"}));
}

TEST_F(DragTest, HandlersReadThePointerData) {
  std::vector<PointerEventData> seen;
  // Stores a copy on each drag, so the values of the first call can still be read after the
  // second.
  target->dragAction.add([&] { seen.push_back(events->pointer()); });
  press(at({0, 0}));
  moveTo(at({20, 0}));
  moveTo(at({20, 30}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].position, at({20, 0}));
  EXPECT_EQ(seen[0].delta, Vec2(20, 0));
  // The delta counts from the move before, not from the press, whose position stays available in
  // pressPosition.
  EXPECT_EQ(seen[1].delta, Vec2(0, 30));
  EXPECT_EQ(seen[1].pressPosition, at({0, 0}));
  EXPECT_TRUE(seen[1].dragging);
  EXPECT_EQ(seen[1].pressed.get(), &circle->gameObject());
}

TEST_F(DragTest, HiddenElementStillGetsItsEnd) {
  press(at({0, 0}));
  moveTo(at({20, 0}));
  circle->gameObject().setActive(false);
  EXPECT_EQ(during([&] { moveTo(at({40, 0})); }), Log{});  // no drags while hidden
  // A drag that has begun gets its end even while the element is hidden, so a handler can put back
  // what its begin changed.
  EXPECT_EQ(during([&] { release(at({40, 0})); }), (Log{"c:up", "c:end"}));
}

TEST_F(DragTest, DestroyedElementEndsSafely) {
  int listenerCalls = 0;
  target->endDragAction.add([&] { ++listenerCalls; });
  press(at({0, 0}));
  moveTo(at({20, 0}));
  rt.scene().destroy(&circle->gameObject());
  EXPECT_EQ(during([&] { moveTo(at({40, 0})); }), Log{});
  // The recorder bound in the template still exists and hears the end; the element's own code
  // listeners went with it.
  EXPECT_EQ(during([&] { release(at({40, 0})); }), (Log{"c:up", "c:end"}));
  EXPECT_EQ(listenerCalls, 0);
}

TEST_F(DragTest, HandlerOfADestroyedComponentIsNeverCalled) {
  Recorder* watcher = makeRecorder("w");
  // Two ways to bind are covered: a member function added in code here, and a method named in the
  // template style below.
  target->beginDragAction.add(watcher, &Recorder::Begin);
  Recorder* bound = makeRecorder("b");
  target->onDrag.bindings.push_back({Ref<Component>(bound), "Drag"});
  rt.scene().destroy(watcher);
  rt.scene().destroy(bound);
  frame();  // destruction happens at the end of the frame
  press(at({0, 0}));
  // No line with "w" or "b" appears: both dead targets are skipped while the circle's own receiver
  // still gets its events.
  EXPECT_EQ(during([&] { moveTo(at({20, 0})); }), (Log{"c:begin", "c:drag"}));
  Button* button = makeButton(&circle->gameObject(), "button");
  Recorder* clickWatcher = makeRecorder("cw");
  button->clicked.add(clickWatcher, &Recorder::Click);
  // Gone at once, with no frame between this and the next press, unlike the two recorders above.
  rt.scene().destroyImmediate(clickWatcher);
  release(at({20, 0}));
  press(at({0, 0}));
  EXPECT_EQ(during([&] { release(at({0, 0})); }), (Log{"c:up", "button:click"}));
}

TEST_F(DragTest, DragGoesToTheNearestReceiverAbove) {
  Image* knob = makeImage("Knob", &circle->gameObject(), {0, 0}, {20, 20});
  // Knob lies on top but has no receiver yet, so the whole sequence goes up to its parent, the
  // circle.
  EXPECT_EQ(during([&] { press(at({0, 0})); moveTo(at({30, 0})); release(at({30, 0})); }),
            (Log{"c:down", "c:begin", "c:drag", "c:up", "c:end"}));
  // Now Knob is the nearest receiver and takes everything; the circle hears nothing, so events
  // stop at the first receiver found.
  listen(&knob->gameObject(), "k");
  EXPECT_EQ(during([&] { press(at({0, 0})); moveTo(at({30, 0})); release(at({30, 0})); }),
            (Log{"k:down", "k:begin", "k:drag", "k:up", "k:end"}));
}

}  // namespace
}  // namespace dw::uitest
