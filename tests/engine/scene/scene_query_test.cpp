// Scene searches by name and path, and the per-type component lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace dw
