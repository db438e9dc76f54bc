/*
 * Describes the first level's two classes to the type registry, tying a string key to each listed
 * data member and callable step. FirstLevel schedules its steps through Delay by name, so the
 * method strings here and the names passed there must change together. The UI type is added first,
 * then the controller that refers to it.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "game/levels/k9/level1/first_level.h"
#include "game/levels/k9/level1/first_level_ui.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9Level1Types(TypeRegistry& registry) {
  // Two keys differ from their members: "stapToStartBtn" stands for tapToStartBtn and
  // "LevelOnePanel" for panel. Both members are inherited, so their pointers have a base-class
  // type and the field type is spelled out for the template. A lookup by key needs the exact
  // spelling.
  registry.add<FirstLevelUI>("FirstLevelUI")
      .field("barkBtn", &FirstLevelUI::barkBtn)
      .field("dawdleBtn", &FirstLevelUI::dawdleBtn)
      .field<Ref<Button>>("stapToStartBtn", &FirstLevelUI::tapToStartBtn)
      .field("chooseADog", &FirstLevelUI::chooseADog)
      .field<Ref<GameObject>>("LevelOnePanel", &FirstLevelUI::panel);
  // The private phase methods and hit are left out, so they cannot be reached by name. countTime
  // and startCount come from a base class, hence the explicit types, and the second is keyed
  // "StartCount" with a capital S. A new step for Delay needs its own method entry here.
  registry.add<FirstLevel>("FirstLevel")
      .field("player", &FirstLevel::player)
      .field("playerAnimator", &FirstLevel::playerAnimator)
      .field("isTurnLeft", &FirstLevel::isTurnLeft)
      .field("turnLeftTime", &FirstLevel::turnLeftTime)
      .field("isTurnRight", &FirstLevel::isTurnRight)
      .field("turnRightTime", &FirstLevel::turnRightTime)
      .field("girl", &FirstLevel::girl)
      .field("male", &FirstLevel::male)
      .field("malePolice", &FirstLevel::malePolice)
      .field("drug", &FirstLevel::drug)
      .field("barkHit", &FirstLevel::barkHit)
      .field("levelUI", &FirstLevel::levelUI)
      .field("isButtonClick", &FirstLevel::isButtonClick)
      .field("isStartBark", &FirstLevel::isStartBark)
      .field("biteTime", &FirstLevel::biteTime)
      .field("isArrest", &FirstLevel::isArrest)
      .field("arrestTime", &FirstLevel::arrestTime)
      .field("handCuff", &FirstLevel::handCuff)
      .field("isLose", &FirstLevel::isLose)
      .field("isDawable", &FirstLevel::isDawable)
      .field("dawAbleTime", &FirstLevel::dawAbleTime)
      .field("startPos", &FirstLevel::startPos)
      .field("startRotation", &FirstLevel::startRotation)
      .field("isRight", &FirstLevel::isRight)
      .field("isLeft", &FirstLevel::isLeft)
      .field("isGameStart", &FirstLevel::isGameStart)
      .field("startEffect", &FirstLevel::startEffect)
      .field("victoryWalk", &FirstLevel::victoryWalk)
      .field("isStartWalk", &FirstLevel::isStartWalk)
      .field("sparkParticle", &FirstLevel::sparkParticle)
      .field<float>("countTime", &FirstLevel::countTime)
      .field<bool>("StartCount", &FirstLevel::startCount)
      .method("ChooseADogDisAppear", &FirstLevel::ChooseADogDisAppear)
      .method("BarkHitPlay", &FirstLevel::BarkHitPlay)
      .method("DogBarkStop", &FirstLevel::DogBarkStop)
      .method("DogTurnRightBite", &FirstLevel::DogTurnRightBite)
      .method("StartBark", &FirstLevel::StartBark)
      .method("VictoryEffectAppear", &FirstLevel::VictoryEffectAppear)
      .method("GameOverPanelAppear", &FirstLevel::GameOverPanelAppear)
      .method("GameVictoryPanelAppear", &FirstLevel::GameVictoryPanelAppear)
      .method("GameStartMethod", &FirstLevel::GameStartMethod)
      .method("BarkMethod", &FirstLevel::BarkMethod)
      .method("DawdleMethod", &FirstLevel::DawdleMethod);
}

}  // namespace dw
