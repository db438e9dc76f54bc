// Scene searches by name and path, and the per-type component lists.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <functional>

#include "engine/scene/runtime.h"

namespace dw {
namespace {

class Marker : public Component {};
class SpecialMarker : public Marker {};
class Other : public Component {};

TEST(SceneQueryTest, PathsMatchWholeNamesFromTheEnd) {
  Runtime rt;
  Scene& s = rt.scene();
  GameObject* root = s.createObject("Root");
  GameObject* panel = s.createObject("Panel", root);
  GameObject* button = s.createObject("Button", panel);
  GameObject* slashed = s.createObject("Odd/Name", root);  // names may hold a slash themselves
  GameObject* underSlashed = s.createObject("Leaf", slashed);
  struct Case {
    const char* query;
    GameObject* expected;
  };
  const std::vector<Case> cases = {
      {"Button", button},
      {"Panel/Button", button},
      {"Root/Panel/Button", button},
      {"anel/Button", nullptr},      // a part of a name is not a name
      {"Root/Panel/Button/", nullptr},
      {"/Root/Panel/Button", nullptr},  // longer than the whole path
      {"X/Root/Panel/Button", nullptr},
      {"Panel/Butto", nullptr},
      {"Root/Button", nullptr},       // names must be next to each other
      {"Odd/Name", slashed},          // by its path, whichever way it was made
      {"Name/Leaf", underSlashed},
      {"Root/Odd/Name/Leaf", underSlashed},
      {"d/Name/Leaf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(s.find(c.query), c.expected);
  }
}

// The first alive object active in the hierarchy with that name, by walking the scene.
GameObject* walkFind(const Scene& s, const std::string& name) {
  GameObject* found = nullptr;
  std::function<bool(GameObject&)> visit = [&](GameObject& o) {
    if (!o.isAlive() || !o.activeInHierarchy()) return false;
    if (o.name() == name) {
      found = &o;
      return true;
    }
    for (const auto& ch : o.children()) {
      if (visit(*ch)) return true;
    }
    return false;
  };
  for (const auto& r : s.roots()) {
    if (visit(*r)) break;
  }
  return found;
}

const std::vector<std::string> kNames = {"A", "B", "C", "D"};

// Checks find against a walk from inside the enable and disable handlers, mid-change.
class FindProbe : public Component {
 public:
  int* mismatches = nullptr;
  void onEnable() override { check(); }
  void onDisable() override { check(); }

 private:
  void check() {
    for (const std::string& n : kNames) {
      if (scene().find(n) != walkFind(scene(), n)) ++*mismatches;
    }
  }
};

// Find by name answers from an index of active objects: after every kind of change (new objects,
// shown and hidden, renamed, moved to another parent or place among siblings, destroyed now or
// later, also from inside a disable handler) it must answer as a walk of the scene does.
TEST(SceneQueryTest, FindByNameAgreesWithAWalkOfTheSceneThroughEveryChange) {
  const std::vector<std::string>& names = kNames;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Runtime rt;
    Scene& s = rt.scene();
    std::mt19937 rng(seed);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    std::vector<std::weak_ptr<Object>> made;
    int mismatches = 0;
    auto anyObject = [&]() -> GameObject* {
      for (int tries = 0; tries < 8 && !made.empty(); ++tries) {
        auto o = std::static_pointer_cast<GameObject>(made[pick(made.size())].lock());
        if (o && o->isAlive()) return o.get();
      }
      return nullptr;
    };
    for (int step = 0; step < 300; ++step) {
      GameObject* o = anyObject();
      switch (pick(8)) {
        case 0:
        case 1: {
          GameObject* made1 = s.createObject(names[pick(names.size())], pick(3) ? o : nullptr);
          made1->addComponent<FindProbe>()->mismatches = &mismatches;
          made.push_back(made1->weak_from_this());
          break;
        }
        case 2:
          if (o) o->setActive(!o->activeSelf());
          break;
        case 3:
          if (o) o->setName(names[pick(names.size())]);
          break;
        case 4:
          if (GameObject* p = anyObject(); o && p != o) o->setParent(pick(4) ? p : nullptr);
          break;
        case 5:
          if (o) o->setSiblingIndex(pick(4));
          break;
        case 6:
          if (o) pick(2) ? s.destroy(o) : s.destroyImmediate(o);
          break;
        case 7:
          s.flushDestroyed(0.0);
          break;
      }
      for (const std::string& n : names) {
        ASSERT_EQ(s.find(n), walkFind(s, n)) << "seed " << seed << " step " << step << " name " << n;
      }
      ASSERT_EQ(mismatches, 0) << "in a handler, seed " << seed << " step " << step;
    }
  }
}

// getComponent remembers its answers: each change to an object's components must show at once.
TEST(SceneQueryTest, GetComponentFollowsComponentsAddedAndDestroyed) {
  Runtime rt;
  Scene& s = rt.scene();
  GameObject* o = s.createObject("O");
  EXPECT_EQ(o->getComponent<Marker>(), nullptr);
  Other* other = o->addComponent<Other>();
  EXPECT_EQ(o->getComponent<Marker>(), nullptr);  // asked again after a component of another type came
  Marker* special = o->addComponent<SpecialMarker>();
  EXPECT_EQ(o->getComponent<Marker>(), special);  // a derived type answers for its base
  EXPECT_EQ(o->getComponent<SpecialMarker>(), special);
  Marker* plain = o->addComponent<Marker>();
  EXPECT_EQ(o->getComponent<Marker>(), special);  // still the first
  s.destroy(special);
  EXPECT_EQ(o->getComponent<Marker>(), special);  // destruction is due at the end of the frame
  s.flushDestroyed(0.0);
  EXPECT_EQ(o->getComponent<Marker>(), plain);
  EXPECT_EQ(o->getComponent<SpecialMarker>(), nullptr);
  s.destroyImmediate(plain);
  EXPECT_EQ(o->getComponent<Marker>(), nullptr);
  const GameObject& viewed = *o;
  EXPECT_EQ(viewed.getComponent<const Other>(), other);
  s.destroyImmediate(other);
  EXPECT_EQ(viewed.getComponent<const Other>(), nullptr);
}

TEST(SceneQueryTest, TypeListsFollowAddedAndFlushedComponents) {
  Runtime rt;
  Scene& s = rt.scene();
  GameObject* a = s.createObject("A");
  Marker* first = a->addComponent<Marker>();
  a->addComponent<Other>();
  EXPECT_EQ(s.componentsOfType<Marker>(), (std::vector<Marker*>{first}));
  GameObject* b = s.createObject("B");
  Marker* derived = b->addComponent<SpecialMarker>();
  EXPECT_EQ(s.componentsOfType<Marker>(), (std::vector<Marker*>{first, derived}));  // creation order, derived too
  EXPECT_EQ(s.componentsOfType<Other>().size(), 1u);
  s.destroy(a);
  s.flushDestroyed(0.0);
  EXPECT_EQ(s.componentsOfType<Marker>(), (std::vector<Marker*>{derived}));
  EXPECT_TRUE(s.componentsOfType<Other>().empty());
}

TEST(SceneQueryTest, TagSearchesGoInSceneOrderOverActiveObjects) {
  Runtime rt;
  Scene& s = rt.scene();
  auto tagged = [&](const char* name, GameObject* parent, const char* tag) {
    GameObject* o = s.createObject(name, parent);
    o->setTag(tag);
    return o;
  };
  GameObject* a = s.createObject("A");
  GameObject* hidden = tagged("Hidden", a, "Barrier");
  tagged("UnderHidden", hidden, "Barrier");
  hidden->setActive(false);
  GameObject* first = tagged("First", a, "Barrier");
  GameObject* deep = tagged("Deep", tagged("Mid", first, "Untagged"), "Barrier");
  GameObject* leaving = tagged("Leaving", nullptr, "Barrier");
  GameObject* last = tagged("Last", nullptr, "Barrier");
  s.destroy(leaving);
  EXPECT_EQ(s.findAllWithTag("Barrier"), (std::vector<GameObject*>{first, deep, last}));
  EXPECT_EQ(s.findWithTag("Barrier"), first);
  EXPECT_EQ(s.findWithTag("None"), nullptr);
  EXPECT_TRUE(s.findAllWithTag("None").empty());
}

}  // namespace
}  // namespace dw
