// The watch list of the control protocol on a small scene: which fields each line carries, objects
// coming and going, and screen points and rectangles that follow the layout and the camera.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/control_json.h"
#include "engine/app/control_watch.h"
#include "engine/render/camera.h"
#include "tests/engine/scene/template_test_types.h"
#include "tests/engine/ui/ui_fixture.h"

namespace dw {
namespace {

using nlohmann::json;

class ControlWatchTest : public uitest::UiFixture {
 public:
  void SetUp() override {
    UiFixture::SetUp();
    test::registerTemplateTestTypes();
  }
  /// One object tagged "Dog" with a mover.
  test::TplMover* makeDog(const std::string& name) {
    GameObject* o = rt.scene().createObject(name);
    o->setTag("Dog");
    return o->addComponent<test::TplMover>();
  }
  /// The "watched" entries of one line.
  json line(bool sceneChanged = false) {
    std::string out = "[";
    watch.write(out, rt.scene(), sceneChanged);
    out += ']';
    return json::parse(out);
  }
  /// Names of the fields each component of each entry carries, as "Type:field".
  static std::vector<std::vector<std::string>> fieldsOf(const json& entries) {
    std::vector<std::vector<std::string>> out;
    for (const json& e : entries) {
      out.emplace_back();
      for (const json& c : e.value("components", json::array())) {
        for (auto it = c["fields"].begin(); it != c["fields"].end(); ++it) {
          out.back().push_back(c["type"].get<std::string>() + ":" + it.key());
        }
      }
    }
    return out;
  }
  static std::size_t countOf(const json& entry) { return fieldsOf(json::array({entry})).front().size(); }

  ControlWatch watch;
};

TEST_F(ControlWatchTest, EachModeCarriesItsFields) {
  struct Case {
    const char* name;
    WatchedFields mode;
    bool all[3];  // every field in the first line, the next, and after `speed` changed (else none or one)
  };
  const Case cases[] = {
      {"changed", WatchedFields::Changed, {true, false, false}},
      {"all", WatchedFields::All, {true, true, true}},
      {"none", WatchedFields::None, {false, false, false}},
  };
  for (const Case& k : cases) {
    rt.scene().clear();
    test::TplMover* dog = makeDog("dog");
    const std::size_t every = dog->typeInfo()->fields.size();
    watch.setNames({"dog", "nowhere"});
    watch.setFields(k.mode);
    const json first = line();
    EXPECT_EQ(first[1], json({{"name", "nowhere"}, {"found", false}})) << k.name;
    EXPECT_EQ(countOf(first[0]), k.all[0] ? every : 0) << k.name;
    EXPECT_EQ(countOf(line()[0]), k.all[1] ? every : 0) << k.name;
    dog->speed = 9;
    const json changed = line();
    if (k.mode == WatchedFields::Changed) {
      EXPECT_EQ(fieldsOf(changed)[0], std::vector<std::string>{"TplMover:speed"}) << k.name;
      EXPECT_EQ(changed[0]["components"][0]["fields"]["speed"], 9) << k.name;
    } else {
      EXPECT_EQ(countOf(changed[0]), k.all[2] ? every : 0) << k.name;
    }
    // A new watch list or a change of mode starts again with every field (none for None).
    watch.setNames({"dog"});
    EXPECT_EQ(countOf(line()[0]), k.mode == WatchedFields::None ? 0 : every) << k.name;
    line();
    watch.setFields(k.mode);
    EXPECT_EQ(countOf(line()[0]), k.mode == WatchedFields::None ? 0 : every) << k.name;
  }
}

TEST_F(ControlWatchTest, ObjectsFoundAgainKeepWhatWasWrittenOfThem) {
  test::TplMover* rex = makeDog("rex");
  makeDog("fido");
  const std::size_t every = rex->typeInfo()->fields.size();
  watch.setFields(WatchedFields::Changed);
  watch.setNames({"tag:Dog"});
  ASSERT_EQ(line().size(), 2u);
  // A third dog comes: it is found, with every field; the others only with what changed.
  makeDog("lassie");
  json l = line(true);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2]["path"], "lassie");
  EXPECT_EQ(countOf(l[0]), 0u);
  EXPECT_EQ(countOf(l[2]), every);
  // One goes: the list follows without being told that the scene changed.
  rt.scene().destroyImmediate(&rex->gameObject());
  l = line();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0]["path"], "fido");
  // Under a new path, or with another list of components, an object comes with every field again.
  rt.scene().find("fido")->setName("fido2");
  l = line();
  EXPECT_EQ(l[0]["path"], "fido2");
  EXPECT_EQ(countOf(l[0]), every);
  EXPECT_EQ(countOf(line()[0]), 0u);
  rt.scene().find("fido2")->addComponent<test::TplProbe>();
  EXPECT_EQ(fieldsOf(line())[0].size(), every + 1);
  EXPECT_EQ(countOf(line()[0]), 0u);
}

TEST_F(ControlWatchTest, ScreenRectanglesFollowTheLayoutAndPointsTheCamera) {
  Canvas* canvas = makeCanvas("Canvas");
  RectTransform* panel = makeRect("panel", &canvas->gameObject(), {0, 100}, {400, 300});
  RectTransform* button = makeRect("button", &panel->gameObject(), {20, -30}, {120, 60});
  watch.setNames({"button"});
  auto expectRectAsFound = [&](const char* after) {
    const json written = line()[0];
    const UiRect r = button->screenRect();
    std::string expected = "{\"screen\":";
    const Vec2 centre = r.center();
    control_json::appendNumbers(expected, &centre.x, 2);
    const float box[4] = {r.min.x, r.min.y, r.max.x, r.max.y};
    expected += ",\"rect\":";
    control_json::appendNumbers(expected, box, 4);
    expected += '}';
    EXPECT_EQ(json({{"screen", written["screen"]}, {"rect", written["rect"]}}), json::parse(expected)) << after;
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"nothing", [] {}},
      {"the parent's size", [&] { panel->sizeDelta = {500, 200}; }},
      {"the element's anchors", [&] {
         button->anchorMin = {0, 0};
         button->anchorMax = {1, 0.5f};
       }},
      {"the element's pivot", [&] { button->pivot = {0, 1}; }},
      {"the element moved", [&] { button->setAnchoredPosition({-40, 10}); }},
      {"the parent scaled", [&] { panel->transform().setLocalScale(Vec3(0.5f, 2, 1)); }},
      {"the screen size", [&] { screen::setSize(1080, 1920); }},
      {"the scaler's reference", [&] {
         canvas->gameObject().getComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
       }},
      {"a frame", [&] { frame(); }},
  };
  for (const Change& c : changes) {
    c.apply();
    expectRectAsFound(c.name);
  }
  // Its rectangle taken off and another component put on at once: no longer a UI element.
  GameObject& buttonObject = button->gameObject();
  rt.scene().destroyImmediate(button);
  buttonObject.addComponent<test::TplProbe>();
  EXPECT_FALSE(line()[0].contains("rect"));
  frame();
  EXPECT_FALSE(line()[0].contains("rect"));

  // A 3D object: where the main camera sees it, and null behind the camera.
  GameObject* eye = rt.scene().createObject("eye");
  eye->setTag("MainCamera");
  eye->addComponent<Camera>();
  eye->transform().setPosition(Vec3(0, 1, -10));
  GameObject* ball = rt.scene().createObject("ball");
  ball->transform().setPosition(Vec3(1, 2, 3));
  watch.setNames({"ball"});
  const Vec3 seen = eye->getComponent<Camera>()->worldToScreen(Vec3(1, 2, 3));
  std::string expected;
  control_json::appendNumbers(expected, &seen.x, 2);
  EXPECT_EQ(line()[0]["screen"], json::parse(expected));
  EXPECT_FALSE(line()[0].contains("rect"));
  ball->transform().setPosition(Vec3(0, 0, -20));
  EXPECT_TRUE(line()[0]["screen"].is_null());
}

}  // namespace
}  // namespace dw
