// The inspector on a real level: it shows what the scene dump shows, picks what a tap reaches, and
// while it is open the level gets no pointer input.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/frame_stats.h"
#include "engine/app/game_runtime.h"
#include "engine/input/input.h"
#include "engine/input/script_backend.h"
#include "engine/physics/collider_pointer.h"
#include "engine/platform/files.h"
#include "engine/scene/scene_dump.h"
#include "engine/tools/dev_tools.h"
#include "engine/tools/inspector.h"
#include "engine/ui/event_system.h"
#include "game/register_game.h"
#include "tests/levels/in_process_game.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// A pointer the test moves by hand.
class HandPointer : public InputBackend {
 public:
  // The position is fed in every poll, but button and key changes are queued and fed once. A
  // button stays down over later frames until a test queues false.
  void poll(Input& input, double) override {
    input.feedPointerPosition(position);
    for (bool b : buttons) input.feedPointerButton(b);
    for (const auto& k : keys) input.feedKey(k, true);
    for (const auto& k : released) input.feedKey(k, false);
    buttons.clear();
    keys.clear();
    released.clear();
  }
  Vec2 position{0};
  // Fed in order within one poll, so {true, false} is a press and a release in the same frame.
  std::vector<bool> buttons;
  std::vector<std::string> keys, released;
};

// The max edges are outside, so a point on the border of two adjoining rectangles belongs to just
// one of them.
bool inside(const PixelRect& r, Vec2 p) { return p.x >= r.min.x && p.x < r.max.x && p.y >= r.min.y && p.y < r.max.y; }

// Runs the real game on level 1 with a fixed seed and hand_ as its input, so a test decides what
// the pointer and keys do in each frame.
class LevelOne : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o = testing::phoneGameOptions(data_.path());
    o.seed = 5;
    o.level = 1;
    game_ = makeGameRuntime(o);
    game_->input().setBackend(&hand_);
    std::vector<std::string> errors;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a level that did
    // not load.
    ASSERT_NE(game_->startMain(errors), nullptr);
    steps(20);  // the start button shows after half a second
  }
  // files() outlives the fixture, so its assets root is put back here and does not carry over into
  // the next test.
  void TearDown() override { files().setAssetsRoot({}); }

  Runtime& rt() { return game_->runtime(); }
  Scene& scene() { return rt().scene(); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) rt().stepOnce(1.0f / 30.0f);
  }
  // ASSERT macros need a void function, so a missing object is reported with EXPECT and the caller
  // goes on with (0, 0).
  Vec2 pointOf(const char* name) {
    GameObject* o = scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    std::string error;
    const auto p = o ? ScriptedInput::screenPointOf(*o, error) : std::nullopt;
    EXPECT_TRUE(p.has_value()) << name << ": " << error;
    return p.value_or(Vec2(0));
  }
  // Presses at `p` as a player would and says what the press reached: a UI object, else a 3D one.
  GameObject* pressReaches(Vec2 p) {
    hand_.position = p;
    hand_.buttons = {true};
    steps(1);
    // Both pressed objects have to be read while the button is down, between the press frame and
    // the release frame. The release frame then leaves the button up for the next press.
    GameObject* ui = rt().get<EventSystem>().pointer().pressed.get();
    GameObject* object = rt().get<ColliderPointer>().pressedObject();
    hand_.buttons = {false};
    steps(1);
    return ui ? ui : object;
  }
  // Does nothing once the start button is gone. Otherwise press and release go in with one poll,
  // and the remaining frames let the level react.
  void tapStart() {
    if (!scene().find("stapToStartBtn")) return;
    hand_.position = pointOf("stapToStartBtn");
    hand_.buttons = {true, false};
    steps(3);
  }

  // Members are destroyed in reverse order, so game_ goes first, while the backend it points to
  // and its data folder still exist. Keep game_ last.
  testing::TempFolder data_;
  HandPointer hand_;
  std::unique_ptr<GameRuntime> game_;
};

TEST_F(LevelOne, TheInspectorShowsTheObjectsAndFieldValuesOfTheSceneDump) {
  tapStart();
  steps(20);
  // No frame may run between this dump and the inspector's reads below, or moving objects would
  // give different values.
  const ordered_json dump = dumpScene(scene(), rt().time().frameCount, rt().time().time);
  Inspector inspector;
  // rows() leaves out what lies below a closed object, so everything is opened to get one row for
  // each dumped object.
  inspector.expandAll(scene());
  const std::vector<Inspector::Row> rows = inspector.rows(scene());
  // Has to be fatal: the loop uses one index for both lists.
  ASSERT_EQ(rows.size(), dump["objects"].size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ordered_json& o = dump["objects"][i];
    ASSERT_EQ(rows[i].object->path(), o["path"]) << i;
    EXPECT_EQ(rows[i].active, o["activeInHierarchy"].get<bool>()) << o["path"];
    inspector.select(rows[i].object);
    // Each component's heading, then its fields with the dump's values.
    std::vector<std::string> shown, dumped;
    for (const Inspector::FieldRow& f : inspector.fields()) shown.push_back(f.name + "=" + f.value);
    for (const ordered_json& c : o["components"]) {
      dumped.push_back(c["type"].get<std::string>() + "=" + (c["enabled"].get<bool>() ? "enabled" : "disabled"));
      // value.dump() gives JSON text, so strings are compared with their quotes. ordered_json
      // keeps the order of the keys, so the order of the fields is checked too.
      for (const auto& [name, value] : c["fields"].items()) dumped.push_back(name + "=" + value.dump());
    }
    EXPECT_EQ(shown, dumped) << o["path"];
  }

  // A closed object hides everything below it, and only that.
  GameObject* levelRoot = scene().find("LevelRoot");
  ASSERT_NE(levelRoot, nullptr);
  // expandAll() opened this object, so one toggle closes it.
  inspector.toggleExpanded(*levelRoot);
  const std::vector<Inspector::Row> closed = inspector.rows(scene());
  std::size_t below = 0;
  // rfind with position 0 matches only at the start of the path. The trailing slash leaves out
  // LevelRoot itself, whose row stays visible when it is closed.
  for (const auto& o : dump["objects"]) below += o["path"].get<std::string>().rfind("Main/LevelRoot/", 0) == 0;
  ASSERT_GT(below, 0u);
  EXPECT_EQ(closed.size(), rows.size() - below);
  for (const auto& r : closed) EXPECT_FALSE(r.object->isChildOf(levelRoot) && r.object != levelRoot) << r.object->path();
}

TEST_F(LevelOne, PickingAPointSelectsWhatATapThereReaches) {
  // The point is a function so that it is worked out when its case runs; starting the level can
  // move things on the screen.
  struct Case {
    const char* what;
    std::function<Vec2()> point;
    bool afterStart;
  };
  const std::vector<Case> cases = {
      {"a suspect under the start panel", [&] { return pointOf("Male_Drugs0607 (1)"); }, false},
      {"a suspect", [&] { return pointOf("Male_Drugs0607 (1)"); }, true},
      {"the other suspect", [&] { return pointOf("Girl_Normal0607 (1)"); }, true},
      {"bare ground", [] { return Vec2(20, 420); }, true},
      {"a button placed beyond the screen's edge, where a tap there lands", [&] { return pointOf("barkBtn"); }, true},
      {"the home button", [&] { return pointOf("setBtn"); }, true},
  };

  bool started = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The level is started once and stays started, so cases that need the start panel have to come
    // before the others.
    if (c.afterStart && !started) {
      tapStart();
      started = true;
    }
    const Vec2 p = c.point();
    // Picked before the press, because a press is real input and may change the scene that is
    // being picked from.
    GameObject* picked = Inspector::objectAt(rt(), p);
    EXPECT_EQ(picked, pressReaches(p)) << (picked ? picked->path() : "nothing");
  }
}

TEST_F(LevelOne, WhileTheInspectorIsOpenThePointerPicksAndTheLevelGetsNone) {
  DevTools& tools = DevTools::install(rt(), hand_);
  tapStart();
  // The girl stands beside the inspector's tree, in the open view.
  const Vec2 suspect = pointOf("Girl_Normal0607 (1)");
  GameObject* girl = scene().find("Girl_Normal0607 (1)");
  // If a panel covered the suspect, the press would land on the panel and the checks below would
  // say nothing about the level.
  ASSERT_FALSE(inside(Inspector::treePanel(450, 800), suspect));
  ASSERT_FALSE(inside(Inspector::fieldsPanel(450, 800), suspect));

  hand_.keys = {"F1"};
  steps(1);
  // Queued only: the key goes up in the next step, together with the pointer press. Without a
  // release, the later F1 would not be a new press.
  hand_.released = {"F1"};
  ASSERT_TRUE(tools.inspectorOpen());
  hand_.position = suspect;
  hand_.buttons = {true};
  steps(1);
  EXPECT_EQ(rt().get<ColliderPointer>().pressedObject(), nullptr);
  EXPECT_FALSE(game_->input().pointerHeld());
  EXPECT_EQ(tools.inspector().selected(), girl);
  // The button goes up while the inspector is still open, so the level does not start with a
  // button already down when it closes.
  hand_.buttons = {false};
  steps(1);

  hand_.keys = {"F1"};
  steps(1);
  hand_.released = {"F1"};
  ASSERT_FALSE(tools.inspectorOpen());
  EXPECT_EQ(pressReaches(suspect), girl) << "closed, the level has the pointer again";
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// F2: the frame meter's figures (those --stats writes) with the scene's own counts beside them.
TEST_F(LevelOne, F2ShowsTheMeasuredFrameWithTheScenesCounts) {
  FrameStatsMeter meter;
  meter.attach(rt());
  DevTools& tools = DevTools::install(rt(), hand_);
  // Brackets one step the way the meter needs it: begin() before the step, stepped() right after
  // it, end() last.
  const auto frame = [&] {
    meter.begin();
    rt().stepOnce(1.0f / 30.0f);
    meter.stepped(rt());
    meter.end();
  };
  hand_.keys = {"F2"};
  frame();
  hand_.released = {"F2"};
  ASSERT_TRUE(tools.statsShown());
  // The frame that turned the display on was still being measured while it ran. A second frame
  // gives the display a finished measurement to show.
  frame();
  const std::vector<std::string>& lines = tools.stats().lines();
  ASSERT_FALSE(lines.empty());
  std::size_t objects = 0;
  // Counted after the last step with no frame in between, so the total has to match what that step
  // put on the display.
  scene().forEachObject([&objects](GameObject&) { ++objects; });
  const std::string counts = "objects " + std::to_string(objects) + "  components " + std::to_string(scene().components().size());
  // The lines are joined so that the searches do not depend on which line holds a figure.
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_NE(all.find("frame "), std::string::npos) << all;
  EXPECT_NE(all.find("update "), std::string::npos) << all;
  EXPECT_NE(all.find(counts), std::string::npos) << all;
  EXPECT_NE(all.find("memory "), std::string::npos) << all;
  EXPECT_EQ(all.find("memory n/a"), std::string::npos) << "this platform can read it";

  hand_.keys = {"F2"};
  frame();
  EXPECT_FALSE(tools.statsShown());
}

}  // namespace
}  // namespace dw
