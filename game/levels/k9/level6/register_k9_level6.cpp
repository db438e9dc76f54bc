/*
 * Ties text names to the fields and methods of the bite level's three component types, so that a
 * TypeRegistry can reach them by string. Members that keep internal state, such as Level6's bite_
 * and missedNeedle_, stay out of the registry. Delay is left out as well, the one step helper here
 * that takes arguments.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "game/input/circle_drag6.h"
#include "game/levels/k9/level6/level6.h"
#include "game/levels/k9/level6/level_six_ui.h"
#include "game/levels/k9/level6/sixth_panel_base.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9Level6Types(TypeRegistry& registry) {
  registry.add<SixthPanelBase>("SixthPanelBase")
      .field("sixPanel", &SixthPanelBase::sixPanel)
      .field("victoryPanel", &SixthPanelBase::victoryPanel)
      .field("losePanel", &SixthPanelBase::losePanel)
      .field("tapToStartBtn", &SixthPanelBase::tapToStartBtn)
      .field("bitedBtn", &SixthPanelBase::bitedBtn)
      .field("bgWhite", &SixthPanelBase::bgWhite)
      .method("StartClick", &SixthPanelBase::StartClick);
  // Strings and members differ in places and must be kept as they are: "stapToStartBtn" leads to
  // tapToStartBtn and "levelSixPanel" to panel. Both members are inherited, hence the explicit
  // value types, as a pointer to an inherited member carries the base class's type.
  registry.add<LevelSixUI>("LevelSixUI")
      .field<Ref<Button>>("stapToStartBtn", &LevelSixUI::tapToStartBtn)
      .field("biteBtn", &LevelSixUI::biteBtn)
      .field("bgWhite", &LevelSixUI::bgWhite)
      .field("bgGreenAdd", &LevelSixUI::bgGreenAdd)
      .field("circle", &LevelSixUI::circle)
      .field("bk", &LevelSixUI::bk)
      .field("hand", &LevelSixUI::hand)
      .field("rotateBk", &LevelSixUI::rotateBk)
      .field("tapToAttack", &LevelSixUI::tapToAttack)
      .field("shake", &LevelSixUI::shake)
      .field("handClick", &LevelSixUI::handClick)
      .field<Ref<GameObject>>("levelSixPanel", &LevelSixUI::panel)
      .method("StartClick", &LevelSixUI::StartClick)
      .method("BiteClick", &LevelSixUI::BiteClick);
  // UIActive, MaleAnimatorPlaySpeed, NextTime, GameLose and GameVictoryPanelAppear are the names
  // level6.cpp hands to invoke as text. The compiler does not check those strings, so a renamed
  // step needs the same change here and at its invoke calls.
  registry.add<Level6>("Level6")
      .field("isGameStart", &Level6::isGameStart)
      .field("levelUI", &Level6::levelUI)
      .field("dragParent", &Level6::dragParent)
      .field("playerAnimator", &Level6::playerAnimator)
      .field("male", &Level6::male)
      .field("startPos", &Level6::startPos)
      .field("endPos", &Level6::endPos)
      .field("isVictory", &Level6::isVictory)
      .field("endPosOne", &Level6::endPosOne)
      .field("endPosTwo", &Level6::endPosTwo)
      .field("isStartBite", &Level6::isStartBite)
      .field("biteTime", &Level6::biteTime)
      .field("leisureTime", &Level6::leisureTime)
      .field("isLeisure", &Level6::isLeisure)
      .field("circleDrag", &Level6::circleDrag)
      .field("isStartDrag", &Level6::isStartDrag)
      .field<bool>("startCount", &Level6::startCount)
      .field<float>("countTime", &Level6::countTime)
      .method("GameStartMethod", &Level6::GameStartMethod)
      .method("BiteMethod", &Level6::BiteMethod)
      .method("BiteBtnAppear", &Level6::BiteBtnAppear)
      .method("BiteBtnDisapear", &Level6::BiteBtnDisapear)
      .method("HandSlide", &Level6::HandSlide)
      .method("UIActive", &Level6::UIActive)
      .method("MaleAnimatorPlaySpeed", &Level6::MaleAnimatorPlaySpeed)
      .method("NextTime", &Level6::NextTime)
      .method("GameLose", &Level6::GameLose)
      .method("GameVictoryPanelAppear", &Level6::GameVictoryPanelAppear);
}

}  // namespace dw
