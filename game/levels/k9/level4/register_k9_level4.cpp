/*
 * Describes the tunnel level's controller and its UI to the type registry, pairing each member
 * with the string that name-based code uses for it.
 */
#include "engine/scene/reflect.h"
#include "game/levels/k9/level4/level4.h"
#include "game/levels/k9/level4/level_four_ui.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9Level4Types(TypeRegistry& registry) {
  registry.add<LevelFourUI>("LevelFourUI")
      .field<Ref<GameObject>>("levelFourPanel", &LevelFourUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelFourUI::tapToStartBtn)
      .method("StartClick", &LevelFourUI::StartClick);
  // Level4::arrived schedules "GameVictoryPanelAppear" by that string, so the two must change
  // together. The explicit types on startCount and countTime are there because both are inherited;
  // `hit`, refreshed every frame, is not published.
  registry.add<Level4>("Level4")
      .field("isClick", &Level4::isClick)
      .field("isDogCanClick", &Level4::isDogCanClick)
      .field("levelUI", &Level4::levelUI)
      .field("clickOne", &Level4::clickOne)
      .field("clickTwo", &Level4::clickTwo)
      .field("player", &Level4::player)
      .field("isShakeHead", &Level4::isShakeHead)
      .field("shakeHeadTime", &Level4::shakeHeadTime)
      .field("isSelected", &Level4::isSelected)
      .field("isVictory", &Level4::isVictory)
      .field<bool>("startCount", &Level4::startCount)
      .field<float>("countTime", &Level4::countTime)
      .method("isCanClick", &Level4::isCanClick)
      .method("EffectPlay", &Level4::EffectPlay)
      .method("GameVictoryPanelAppear", &Level4::GameVictoryPanelAppear);
}

}  // namespace dw
