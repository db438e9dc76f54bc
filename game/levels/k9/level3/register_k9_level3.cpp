/*
 * Describes the bomb level's three component types to the type registry, each under a string name
 * with its fields and methods. Code that works by name sees these strings, not the C++
 * identifiers, so a string must stay in step with whatever refers to it. The registered links tie
 * the types together: Level3 and DogTest both hold a LevelThreeUI, and Level3 also holds the
 * DogTest it enables.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/levels/k9/level3/dog_test.h"
#include "game/levels/k9/level3/level3.h"
#include "game/levels/k9/level3/level_three_ui.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9Level3Types(TypeRegistry& registry) {
  // The string and the member may differ: the inherited `panel` is published as "levelThreePanel".
  // Its type is spelled out because &LevelThreeUI::panel is a pointer to a member of the base
  // class, not of LevelThreeUI.
  registry.add<LevelThreeUI>("LevelThreeUI")
      .field<Ref<GameObject>>("levelThreePanel", &LevelThreeUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelThreeUI::tapToStartBtn)
      .field("redBk", &LevelThreeUI::redBk)
      .field("yellowBk", &LevelThreeUI::yellowBk)
      .field("blueBk", &LevelThreeUI::blueBk)
      .field("redDui", &LevelThreeUI::redDui)
      .field("yellowDui", &LevelThreeUI::yellowDui)
      .field("blueDui", &LevelThreeUI::blueDui)
      .method("StartClick", &LevelThreeUI::StartClick);
  // The methods at the end are the steps run by name, so each string must equal the one used to
  // schedule that step. `hit` and `thrown_` are not published.
  registry.add<DogTest>("DogTest")
      .field("isGameStart", &DogTest::isGameStart)
      .field("levelThreeUI", &DogTest::levelThreeUI)
      .field("animator", &DogTest::animator)
      .field("dogChildren", &DogTest::dogChildren)
      .field("isLeft", &DogTest::isLeft)
      .field("isRight", &DogTest::isRight)
      .field("isForward", &DogTest::isForward)
      .field("startBiteRed", &DogTest::startBiteRed)
      .field("startBiteYellow", &DogTest::startBiteYellow)
      .field("startBiteBlue", &DogTest::startBiteBlue)
      .field("biteTime", &DogTest::biteTime)
      .field("yellowSnap", &DogTest::yellowSnap)
      .field("blueSnap", &DogTest::blueSnap)
      .field("redSnap", &DogTest::redSnap)
      .field("isVictoryOne", &DogTest::isVictoryOne)
      .field("isVictoryTwo", &DogTest::isVictoryTwo)
      .field("isVictoryThree", &DogTest::isVictoryThree)
      .field("isLoseOne", &DogTest::isLoseOne)
      .field("isLoseTwo", &DogTest::isLoseTwo)
      .field("isLoseThree", &DogTest::isLoseThree)
      .field("isCanClickRed", &DogTest::isCanClickRed)
      .field("isCanClickYellow", &DogTest::isCanClickYellow)
      .field("isCanClickBlue", &DogTest::isCanClickBlue)
      .field("dogStartPos", &DogTest::dogStartPos)
      .field("startRotation", &DogTest::startRotation)
      .field("biteParticle", &DogTest::biteParticle)
      .field("explosionParticle", &DogTest::explosionParticle)
      .field("bomb", &DogTest::bomb)
      .field("shepherb", &DogTest::shepherb)
      .field<bool>("startCount", &DogTest::startCount)
      .field<float>("countTime", &DogTest::countTime)
      .method("RedSnapDisAppear", &DogTest::RedSnapDisAppear)
      .method("YellowSnapDisAppear", &DogTest::YellowSnapDisAppear)
      .method("BlueSnapDisAppear", &DogTest::BlueSnapDisAppear)
      .method("BombPlay", &DogTest::BombPlay)
      .method("GameVictoryPanelAppear", &DogTest::GameVictoryPanelAppear)
      .method("GameLosePanelAppear", &DogTest::GameLosePanelAppear);
  // This startCount and countTime pair belongs to the Level3 object and is separate from the
  // DogTest pair of the same names.
  registry.add<Level3>("Level3")
      .field("levelUI", &Level3::levelUI)
      .field("dogTest", &Level3::dogTest)
      .field<bool>("startCount", &Level3::startCount)
      .field<float>("countTime", &Level3::countTime)
      .method("GameStartMethod", &Level3::GameStartMethod);
}

}  // namespace dw
