// The scene state hash that recordings check frame by frame: it changes with what a player can see
// change and with the hierarchy, and not with data components or float noise below the dump's rounding.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/reflect.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_dump.h"

namespace dw {
namespace {

class DataOnly : public Component {};

TEST(SceneStateHash, ChangesWithWhatAPlayerSeesAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void(Runtime&, GameObject& a, GameObject& b)> change;
    bool changesHash;
  };
  const Case cases[] = {
      {"move", [](Runtime&, GameObject& a, GameObject&) { a.transform().setLocalPosition({1, 2, 3.001f}); }, true},
      {"turn", [](Runtime&, GameObject& a, GameObject&) { a.transform().setLocalEulerAngles({0, 1, 0}); }, true},
      {"scale", [](Runtime&, GameObject&, GameObject& b) { b.transform().setLocalScale({1, 2, 1}); }, true},
      {"hide", [](Runtime&, GameObject&, GameObject& b) { b.setActive(false); }, true},
      {"rename", [](Runtime&, GameObject&, GameObject& b) { b.setName("B2"); }, true},
      {"new object", [](Runtime& rt, GameObject&, GameObject&) { rt.scene().createObject("C"); }, true},
      {"re-parent", [](Runtime&, GameObject& a, GameObject& b) { b.setParent(&a, false); }, true},
      {"noise", [](Runtime&, GameObject& a, GameObject&) { a.transform().setLocalPosition({1, 2, 3.00001f}); }, false},
      {"data component", [](Runtime&, GameObject& a, GameObject&) { a.addComponent<DataOnly>(); }, false},
  };
  for (const Case& c : cases) {
    Runtime rt;
    GameObject* a = rt.scene().createObject("A");
    GameObject* b = rt.scene().createObject("B");
    a->transform().setLocalPosition({1, 2, 3});
    const std::uint32_t before = sceneStateHash(rt.scene());
    c.change(rt, *a, *b);
    EXPECT_EQ(sceneStateHash(rt.scene()) != before, c.changesHash) << c.name;
  }
}

}  // namespace
}  // namespace dw
