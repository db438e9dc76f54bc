// Watches on a transform hear of every change to its world placement, and of nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/runtime.h"

namespace dw {
namespace {

// Counts calls rather than setting a flag, so a test can check that one change tells exactly once.
// The transform is handed the counter by reference, so unwatch() has to come before the counter
// goes out of scope.
struct Counter final : TransformWatch {
  int told = 0;
  void placementChanged() override { ++told; }
};

TEST(TransformWatchTest, ToldOfOwnAncestorAndParentChangesOnly) {
  struct Case {
    const char* name;
    std::function<void(GameObject& self, GameObject& top, GameObject& sibling, GameObject& elsewhere)> change;
    bool told;
  };
  // The "same value again" case relies on a new object starting at position 0 and scale 1: both
  // setters then receive what is already there and must stay silent.
  const std::vector<Case> cases = {
      {"own position", [](GameObject& o, GameObject&, GameObject&, GameObject&) {
         o.transform().setLocalPosition(Vec3(1, 0, 0));
       }, true},
      {"own rotation by angles", [](GameObject& o, GameObject&, GameObject&, GameObject&) {
         o.transform().setLocalEulerAngles(Vec3(0, 30, 0));
       }, true},
      {"own layout offset", [](GameObject& o, GameObject&, GameObject&, GameObject&) {
         o.transform().setLayoutOffset(Vec3(0, 2, 0));
       }, true},
      {"same value again", [](GameObject& o, GameObject&, GameObject&, GameObject&) {
         o.transform().setLocalScale(Vec3(1));
         o.transform().setLocalPosition(Vec3(0));
       }, false},
      {"ancestor four levels up", [](GameObject&, GameObject& top, GameObject&, GameObject&) {
         top.transform().setLocalScale(Vec3(2));
       }, true},
      {"sibling", [](GameObject&, GameObject&, GameObject& sibling, GameObject&) {
         sibling.transform().setLocalPosition(Vec3(3, 0, 0));
       }, false},
      {"new parent", [](GameObject& o, GameObject&, GameObject&, GameObject& elsewhere) {
         o.setParent(&elsewhere, false);
       }, true},
  };
  for (const Case& c : cases) {
    Runtime rt;
    Scene& s = rt.scene();
    GameObject* top = s.createObject("Top");
    GameObject* at = top;
    // Three levels hang below Top and Self hangs below the third, so Top is the fourth ancestor up
    // from the watched object.
    for (int i = 0; i < 3; ++i) at = s.createObject("Level", at);
    GameObject* self = s.createObject("Self", at);
    GameObject* sibling = s.createObject("Sibling", at);
    GameObject* elsewhere = s.createObject("Elsewhere");
    Counter counter;
    // Watching starts only after the hierarchy is built, so creating and attaching the objects
    // cannot add to the count.
    self->transform().watch(counter);
    c.change(*self, *top, *sibling, *elsewhere);
    // Only whether the watch was told matters here; the number of calls per change is left open.
    EXPECT_EQ(counter.told > 0, c.told) << c.name;
    self->transform().unwatch(counter);
    // After unwatching, the old top, the possible new parent and the object itself all move, so a
    // registration left behind on either branch would show up, whichever parent the case ended
    // with.
    const int before = counter.told;
    top->transform().setLocalPosition(Vec3(9, 9, 9));
    elsewhere->transform().setLocalPosition(Vec3(9, 9, 9));
    self->transform().setLocalPosition(Vec3(9, 9, 9));
    EXPECT_EQ(counter.told, before) << c.name << ": told after unwatching";
  }
}

TEST(TransformWatchTest, OldParentNoLongerTellsAfterTheMove) {
  Runtime rt;
  Scene& s = rt.scene();
  GameObject* oldParent = s.createObject("Old");
  GameObject* newParent = s.createObject("New");
  GameObject* self = s.createObject("Self", oldParent);
  Counter counter;
  self->transform().watch(counter);
  self->setParent(newParent, false);
  // The count after the move is taken as the baseline because the move itself also tells the
  // watch.
  const int afterMove = counter.told;
  oldParent->transform().setLocalPosition(Vec3(1, 0, 0));
  EXPECT_EQ(counter.told, afterMove);
  newParent->transform().setLocalPosition(Vec3(1, 0, 0));
  // Exactly one more call: the old parent's change added none and the new parent's change added
  // one.
  EXPECT_EQ(counter.told, afterMove + 1);
  self->transform().unwatch(counter);
}

}  // namespace
}  // namespace dw
