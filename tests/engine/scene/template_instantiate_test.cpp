// Instantiating templates and copying live trees: placement, names, nested overrides, references,
// events, creation order, and the scene dump of the resulting values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/template_instantiate.h"
#include "engine/scene/template_library.h"
#include "tests/engine/scene/template_test_types.h"

namespace dw {
namespace {

using test::TplBase;
using test::TplDerived;
using test::TplMode;
using test::TplMover;
using test::TplProbe;

// Compares axis by axis with a small tolerance, for values that pass through rotations and pick up
// float rounding. A mismatch is reported without ending the test.
void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Loads templates from the test fixtures through one library and instantiates them into the scene
// of one runtime. Both are new for each test, so no cached template or object carries over.
class TemplateInstantiateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTemplateTestTypes();
    // The log is reached through the class, not through an instance, so entries from an earlier
    // test would otherwise remain.
    TplProbe::log().clear();
    // Must come before any load, since the tests name templates by short paths such as
    // "actors/Dog".
    library.setAssetsRoot(test::templateFixtures());
  }
  // Reports the first load error as a test failure but still returns the result. The conditional
  // keeps front() from being called on an empty list.
  std::shared_ptr<const Template> load(const char* path) {
    std::vector<std::string> errors;
    auto t = library.load(path, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return t;
  }
  Scene& scene() { return runtime.scene(); }
  // Declared before the runtime, so C++ destroys the runtime and its scene first and the library
  // after them.
  TemplateLibrary library;
  Runtime runtime;
};

TEST_F(TemplateInstantiateTest, UnderParentKeepsTheLocalPlacement) {
  GameObject* parent = scene().createObject("LevelRoot");
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  // Position, turn and scale all differ from the defaults, so a step left out of the placement
  // would show in the world position below.
  parent->transform().setLocalScale(Vec3(2));
  GameObject* level = instantiate(*load("Level/Nest"), scene(), parent);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->parent(), parent);
  // The root keeps its own local (1, 2, 3). In the world, yaw 90 turns that into (3, 2, -1), the
  // scale doubles it to (6, 4, -2), and the parent's position gives (16, 4, -2).
  expectNear(level->transform().localPosition(), {1, 2, 3});
  EXPECT_EQ(level->transform().localEulerAngles(), Vec3(0, 90, 0));
  // World = parent placement applied to the local one: yaw 90 maps +x to -z, +z to +x.
  expectNear(level->transform().position(), Vec3(10, 0, 0) + Vec3(3, 2, -1) * 2.0f);
  GameObject* tail = level->findChild("Dog_Police/Stub");
  ASSERT_NE(tail, nullptr);
  expectNear(tail->transform().localScale(), Vec3(0.5f));
  // Compared exactly, unlike the positions: the angles must come back without rounding.
  EXPECT_EQ(tail->transform().localEulerAngles(), Vec3(0, 90, 0));
}

TEST_F(TemplateInstantiateTest, AtWorldPlacementSitsAtTheRoot) {
  GameObject* dog = instantiate(*load("actors/Dog"), scene(), Vec3(4, 0, 2), math::fromEuler({0, 180, 0}));
  EXPECT_EQ(dog->parent(), nullptr);
  expectNear(dog->transform().position(), {4, 0, 2});
  expectNear(dog->transform().eulerAngles(), {0, 180, 0});
  // Yaw 180 flips x and z, so a head offset of (0, 1, 0.5) becomes (0, 1, -0.5), and adding the
  // root at (4, 0, 2) gives (4, 1, 1.5).
  expectNear(dog->findChild("Head")->transform().position(), {4, 1, 1.5f});
}

TEST_F(TemplateInstantiateTest, CopiesAreNamedAfterTheRootWithCloneAppended) {
  auto dogTemplate = load("actors/Dog");
  GameObject* a = instantiate(*dogTemplate, scene());
  GameObject* b = instantiate(*dogTemplate, scene());
  // Two copies may share a name; nothing is numbered to keep them apart.
  EXPECT_EQ(a->name(), "Dog(Clone)");
  EXPECT_EQ(b->name(), "Dog(Clone)");
  EXPECT_NE(a, b);
  EXPECT_EQ(a->findChild("Head")->name(), "Head");  // only the root is renamed
  EXPECT_EQ(instantiate(*load("Level/Probes"), scene())->name(), "Probes(Clone)");
  // Copying a live object appends to its current name, so the suffix adds up.
  EXPECT_EQ(instantiate(*a, scene())->name(), "Dog(Clone)(Clone)");
}

TEST_F(TemplateInstantiateTest, NestedTemplatesTakeTheirOverrides) {
  GameObject* level = instantiate(*load("Level/Nest"), scene());
  GameObject* dog = level->findChild("Dog_Police");
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->tag(), "Player");  // kept from the nested template
  EXPECT_EQ(dog->layer(), 3);
  expectNear(dog->transform().localPosition(), {5, 0, 0});
  auto* mover = dog->getComponent<TplMover>();
  ASSERT_NE(mover, nullptr);
  // The outer template overrides the speed to 9, while a Dog made directly has 2.5, as the last
  // check of this test shows.
  EXPECT_EQ(mover->speed, 9.0f);
  EXPECT_EQ(mover->label, "police");
  // The nested template's own references point into this copy of it.
  EXPECT_EQ(mover->target.get(), dog->findChild("Head"));
  EXPECT_EQ(mover->buddy.get(), dog->findChild("Head")->getComponent<TplBase>());
  // The override renames Tail to Stub, so the old name must find nothing and the new one must find
  // the object.
  EXPECT_EQ(dog->findChild("Tail"), nullptr);
  ASSERT_NE(dog->findChild("Stub"), nullptr);
  EXPECT_FALSE(dog->findChild("Stub")->activeSelf());
  // The cached nested template itself is untouched.
  EXPECT_EQ(load("actors/Dog")->objects()[2].name, "Tail");
  EXPECT_EQ(instantiate(*load("actors/Dog"), scene())->getComponent<TplMover>()->speed, 2.5f);
}

TEST_F(TemplateInstantiateTest, DesignerValuesAndReferencesResolve) {
  GameObject* level = instantiate(*load("Level/Nest"), scene());
  GameObject* head = level->findChild("Dog_Police/Head");
  GameObject* stub = level->findChild("Dog_Police/Stub");
  GameObject* ctrl = level->findChild("Ctrl");
  GameObject* side = level->findChild("Side");
  auto* m = ctrl->getComponent<TplMover>();
  auto* derived = side->getComponent<TplDerived>();
  // Fatal on purpose, since the checks below dereference all four pointers.
  ASSERT_TRUE(m && derived && head && stub);
  EXPECT_EQ(m->count, 7);
  EXPECT_TRUE(m->flag);
  EXPECT_EQ(m->offset, Vec3(1, 2, 3));
  EXPECT_EQ(m->size, Vec2(4, 5));
  EXPECT_EQ(m->tint, (Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(derived->tint, (Color{0, 0.5f, 1, 1}));
  // The component is disabled, yet it still receives its values and can be the target of
  // references.
  EXPECT_FALSE(derived->enabled());
  EXPECT_EQ(m->mode, TplMode::Run);
  EXPECT_EQ(m->weights, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(m->target.get(), head);  // by path into the nested template
  ASSERT_EQ(m->waypoints.size(), 3u);
  EXPECT_EQ(m->waypoints[0].get(), ctrl);  // by id
  EXPECT_EQ(m->waypoints[1].get(), stub);  // by path, under its overridden name
  // An empty reference keeps its slot in the list, so the size stays 3 and the indexes of the
  // others don't shift.
  EXPECT_EQ(m->waypoints[2].get(), nullptr);
  EXPECT_EQ(m->buddy.get(), derived);  // component id, derived type in a base-type field
  ASSERT_EQ(m->buddies.size(), 3u);
  EXPECT_EQ(m->buddies[0].get(), head->getComponent<TplBase>());
  EXPECT_EQ(m->buddies[1].get(), derived);  // object path: its component that fits the base type
  EXPECT_EQ(m->buddies[2].get(), derived);
  EXPECT_EQ(m->spawn.path, "actors/Dog");
  // This compares pointers, not contents: the field must share the very template that the library
  // hands out for that path.
  EXPECT_EQ(m->spawn.asset, load("actors/Dog"));
}

TEST_F(TemplateInstantiateTest, TemplateThatSpawnsItselfRefersToTheCachedCopy) {
  auto spawner = load("Level/Spawner");
  ASSERT_NE(spawner, nullptr);
  auto* m = instantiate(*spawner, scene())->getComponent<TplMover>();
  // The template names itself as its spawn. The reference must resolve to the same cached
  // instance, since loading a fresh copy for each mention would never end.
  EXPECT_EQ(m->spawn.asset, spawner);
}

TEST_F(TemplateInstantiateTest, EventBindingsCallTheNamedMethods) {
  GameObject* level = instantiate(*load("Level/Nest"), scene());
  auto* m = level->findChild("Ctrl")->getComponent<TplMover>();
  auto* headBase = level->findChild("Dog_Police/Head")->getComponent<TplBase>();
  auto* derived = level->findChild("Side")->getComponent<TplDerived>();
  // One binding each for the head, Ctrl and Side. Two invocations must therefore leave every
  // counter at 2, which also shows that no binding is called twice per invocation.
  ASSERT_EQ(m->onDone.bindings.size(), 3u);
  m->onDone.invoke();
  m->onDone.invoke();
  EXPECT_EQ(headBase->pings, 2);
  EXPECT_EQ(m->jumps, 2);
  EXPECT_EQ(derived->pings, 2);  // inherited method, disabled component still bound
}

TEST_F(TemplateInstantiateTest, CreationRunsForTheWholeTreeBeforeAnyStart) {
  instantiate(*load("Level/Probes"), scene());
  // Every active object awakes at instantiate with its references already set; "c" is inactive.
  EXPECT_EQ(TplProbe::log(), (std::vector<std::string>{"a:awake(b)", "b:awake(a)"}));
  runtime.stepOnce(1.0f / 60);
  // The step adds just the two starts, in the order in which the components awoke. The inactive
  // "c" logs neither an awake nor a start.
  EXPECT_EQ(TplProbe::log(), (std::vector<std::string>{"a:awake(b)", "b:awake(a)", "a:start", "b:start"}));
}

TEST_F(TemplateInstantiateTest, CloneOfALiveTreeCopiesValuesAndRemapsInnerReferences) {
  GameObject* outside = scene().createObject("Outside");
  GameObject* dog = instantiate(*load("actors/Dog"), scene());
  auto* mover = dog->getComponent<TplMover>();
  // Changed after instantiation, so a copy built from the template instead of the live object
  // would show 2.5 here and not 4.
  mover->speed = 4;
  mover->mode = TplMode::Run;
  // One reference leads out of the copied tree and one stays inside it, so the two rules for
  // copying references are checked side by side.
  mover->waypoints = {Ref<GameObject>(outside), Ref<GameObject>(dog->findChild("Tail"))};
  dog->findChild("Tail")->setActive(false);
  dog->transform().setLocalEulerAngles({0, 30, 0});

  // The outside object is also the parent of the copy. It is still not part of the copied tree, so
  // the reference to it must stay as it is.
  GameObject* copy = instantiate(*dog, scene(), outside);
  EXPECT_EQ(copy->parent(), outside);
  EXPECT_EQ(copy->transform().localEulerAngles(), Vec3(0, 30, 0));
  auto* copied = copy->getComponent<TplMover>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, mover);
  EXPECT_EQ(copied->speed, 4.0f);
  EXPECT_EQ(copied->mode, TplMode::Run);
  EXPECT_EQ(copied->target.get(), copy->findChild("Head"));
  EXPECT_EQ(copied->buddy.get(), copy->findChild("Head")->getComponent<TplBase>());
  ASSERT_EQ(copied->waypoints.size(), 2u);
  EXPECT_EQ(copied->waypoints[0].get(), outside);  // outside the copied tree: kept
  ASSERT_NE(copy->findChild("Tail"), nullptr);
  // The inner reference must follow into the copy; pointing at the original Tail would tie the two
  // trees together.
  EXPECT_EQ(copied->waypoints[1].get(), copy->findChild("Tail"));
  // The inactive state is copied too, and findChild still finds the object while it is off.
  EXPECT_FALSE(copy->findChild("Tail")->activeSelf());
}

TEST_F(TemplateInstantiateTest, DumpWritesTheCurrentFieldValues) {
  GameObject* root = scene().createObject("LevelRoot");
  instantiate(*load("Level/Nest"), scene(), root);
  // Frame and time are passed in by the caller, not read from the runtime, which has not been
  // stepped here.
  const nlohmann::ordered_json dump = dumpScene(scene(), 12, 0.2);
  EXPECT_EQ(dump["frame"], 12);
  EXPECT_EQ(dump["time"], 0.2);
  const nlohmann::ordered_json* ctrl = nullptr;
  const nlohmann::ordered_json* stub = nullptr;
  // Objects are found by full path, because the dump holds them in one list. The pointers refer
  // into the dump and stay valid as it is const and lives to the end of the test.
  for (const auto& o : dump["objects"]) {
    if (o["path"] == "LevelRoot/Level(Clone)/Ctrl") ctrl = &o;
    if (o["path"] == "LevelRoot/Level(Clone)/Dog_Police/Stub") stub = &o;
  }
  ASSERT_TRUE(ctrl && stub);
  EXPECT_EQ((*stub)["activeInHierarchy"], false);
  EXPECT_EQ((*stub)["localScale"], nlohmann::ordered_json::parse("[0.5, 0.5, 0.5]"));
  EXPECT_EQ((*ctrl)["components"][0]["type"], "TplMover");
  EXPECT_EQ((*ctrl)["components"][0]["enabled"], true);
  const auto& f = (*ctrl)["components"][0]["fields"];
  const std::string prefix = "LevelRoot/Level(Clone)/";
  struct Case {
    const char* field;
    nlohmann::ordered_json expected;
  };
  // Numbers are rounded: an alpha of 128/255 is about 0.50196 and is written as 0.502. Enums
  // appear by name, and references as the path of the object, also when they point to a component.
  // An empty reference is written as null.
  const std::vector<Case> cases = {
      {"speed", 1.0},
      {"count", 7},
      {"flag", true},
      {"label", "ctrl"},
      {"offset", {1.0, 2.0, 3.0}},
      {"size", {4.0, 5.0}},
      {"tint", {1.0, 0.0, 0.0, 0.502}},
      {"mode", "Run"},
      {"weights", {0.5, 1.5}},
      {"target", prefix + "Dog_Police/Head"},
      {"waypoints", {prefix + "Ctrl", prefix + "Dog_Police/Stub", nullptr}},
      {"buddy", prefix + "Side"},
      {"buddies", {prefix + "Dog_Police/Head", prefix + "Side", prefix + "Side"}},
      {"spawn", "actors/Dog"},
      {"onDone", nlohmann::ordered_json::parse(R"([
         {"target": "LevelRoot/Level(Clone)/Dog_Police/Head", "type": "TplBase", "method": "Ping"},
         {"target": "LevelRoot/Level(Clone)/Ctrl", "type": "TplMover", "method": "Jump"},
         {"target": "LevelRoot/Level(Clone)/Side", "type": "TplDerived", "method": "Ping"}])")},
  };
  // Naming the field in the message tells which row failed, as the loop carries on after a
  // mismatch.
  for (const Case& c : cases) EXPECT_EQ(f[c.field], c.expected) << c.field;
  // Same scene, same text; the order of keys and objects is fixed.
  EXPECT_EQ(dumpSceneText(scene(), 12, 0.2), dumpSceneText(scene(), 12, 0.2));
  // With a start position of 0, rfind tries only the beginning of the text, so a result of 0 means
  // that the dump starts with exactly this header and indentation.
  EXPECT_EQ(dumpSceneText(scene(), 12, 0.2).rfind("{\n  \"frame\": 12,\n  \"time\": 0.2,\n  \"objects\": [", 0), 0u);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

TEST_F(TemplateInstantiateTest, OverridesAddObjectsAndComponentsInsideANestedTemplate) {
  GameObject* level = instantiate(*load("Level/NestAdd"), scene());
  GameObject* head = level->findChild("Dog_Police/Head");
  ASSERT_NE(head, nullptr);
  GameObject* collar = head->findChild("Collar");
  ASSERT_NE(collar, nullptr);
  // The level is placed without a parent, so this world position comes from the template's own
  // placements, down through the dog and its head.
  expectNear(collar->transform().position(), {0, 0.8f, 0.5f});
  EXPECT_NE(head->getComponent<TplDerived>(), nullptr);
  // A field in the outer template can refer to an object that exists only through an override, so
  // references have to be resolved after the additions are made.
  EXPECT_EQ(level->findChild("Ctrl")->getComponent<TplMover>()->target.get(), collar);
  // The cached nested template gains nothing.
  EXPECT_EQ(instantiate(*load("actors/Dog"), scene())->findChild("Head/Collar"), nullptr);
}

}  // namespace
}  // namespace dw
