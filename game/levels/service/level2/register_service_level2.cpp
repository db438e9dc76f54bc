/*
 * Enters the park run's component types in the type registry, pairing text names with member
 * pointers. Level2 schedules its delayed steps by such names, so a method renamed here must also
 * be renamed in the matching invoke call.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "game/levels/register_levels.h"
#include "game/levels/service/level2/dog_c.h"
#include "game/levels/service/level2/level2.h"
#include "game/levels/service/level2/level_two_ui.h"

namespace dw {

void registerServiceLevel2Types(TypeRegistry& registry) {
  // The panel goes by "levelTwoPanel", not by its member name. The types of panel and
  // tapToStartBtn are spelled out because both are inherited, and a pointer to an inherited member
  // has the base class's type.
  registry.add<LevelTwoUI>("LevelTwoUI")
      .field<Ref<GameObject>>("levelTwoPanel", &LevelTwoUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelTwoUI::tapToStartBtn)
      .field("slide", &LevelTwoUI::slide)
      .field("swipe", &LevelTwoUI::swipe)
      .method("TapToStartClick", &LevelTwoUI::StartClick);
  registry.add<DogC>("DogC")
      .field("animator", &DogC::animator)
      .field("smokeParticle", &DogC::smokeParticle);
  // startCount and countTime come from LevelController, hence their explicit types.
  registry.add<Level2>("Level2")
      .field("levelUI", &Level2::levelUI)
      .field("isGameStart", &Level2::isGameStart)
      .field("isVictory", &Level2::isVictory)
      .field("isLose", &Level2::isLose)
      .field("dogC", &Level2::dogC)
      .field("player", &Level2::player)
      .field("startPos", &Level2::startPos)
      .field("endPos", &Level2::endPos)
      .field("JianCi", &Level2::JianCi)
      .field<bool>("startCount", &Level2::startCount)
      .field<float>("countTime", &Level2::countTime)
      .method("GameStartMethod", &Level2::GameStartMethod)
      .method("GameOverMethod", &Level2::GameOverMethod)
      .method("GameVictoryMethod", &Level2::GameVictoryMethod)
      .method("JianCiAnimatorPlay", &Level2::JianCiAnimatorPlay)
      .method("GameOverPanelAppear", &Level2::GameOverPanelAppear)
      .method("GameVictoryPanelAppear", &Level2::GameVictoryPanelAppear);
}

}  // namespace dw
