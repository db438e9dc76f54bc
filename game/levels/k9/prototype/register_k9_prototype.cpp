/*
 * Publishes the five component types of the prototype level to the type registry, pairing a string
 * name with each listed member pointer. The compiler checks the pointers but not the strings, so
 * renaming a member leaves its registered name unchanged until that is edited too. Object
 * references and running state, such as timers and flags, are registered side by side.
 */
#include "engine/anim/animator.h"
#include "engine/scene/reflect.h"
#include "game/levels/k9/prototype/click_controller.h"
#include "game/levels/k9/prototype/dog_controller.h"
#include "game/levels/k9/prototype/dog_follow.h"
#include "game/levels/k9/prototype/level1.h"
#include "game/levels/k9/prototype/level_one_ui.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9PrototypeTypes(TypeRegistry& registry) {
  // noRotateAction, the private outcome_ and Delay() are not in this list, so they are reachable
  // only from code. startPos and startRotation are listed, yet LevelOneUI::start() overwrites both
  // whenever a dog is assigned.
  registry.add<LevelOneUI>("LevelOneUI")
      .field("barkBtn", &LevelOneUI::barkBtn)
      .field("noBarkBtn", &LevelOneUI::noBarkBtn)
      .field("nextBtn", &LevelOneUI::nextBtn)
      .field("restartBtn", &LevelOneUI::restartBtn)
      .field("drugMale", &LevelOneUI::drugMale)
      .field("handCuff", &LevelOneUI::handCuff)
      .field("male", &LevelOneUI::male)
      .field("drug", &LevelOneUI::drug)
      .field("tmpLevelOne", &LevelOneUI::tmpLevelOne)
      .field("timeCount", &LevelOneUI::timeCount)
      .field("isStart", &LevelOneUI::isStart)
      .field("isVictory", &LevelOneUI::isVictory)
      .field("victoryTime", &LevelOneUI::victoryTime)
      .field("malePolice", &LevelOneUI::malePolice)
      .field("isTrans", &LevelOneUI::isTrans)
      .field("playerAnimator", &LevelOneUI::playerAnimator)
      .field("player", &LevelOneUI::player)
      .field("isDawable", &LevelOneUI::isDawable)
      .field("dawAbleTime", &LevelOneUI::dawAbleTime)
      .field("startPos", &LevelOneUI::startPos)
      .field("startRotation", &LevelOneUI::startRotation)
      .field("isButtonClick", &LevelOneUI::isButtonClick)
      .method("BarkMethod", &LevelOneUI::BarkMethod)
      .method("NoBarkMethod", &LevelOneUI::NoBarkMethod)
      .method("RestartLevel", &LevelOneUI::RestartLevel)
      .method("NextLevel", &LevelOneUI::NextLevel);
  // The spellings "DogBarkMetod" and "DogNoBarkMetod" match the members; whatever looks them up by
  // name must use the same spelling. The pointer-ray result hit and BarkButtonActive() are left
  // out.
  registry.add<Level1>("Level1")
      .field("dogPolice", &Level1::dogPolice)
      .field("haveDrugMale", &Level1::haveDrugMale)
      .field("girl", &Level1::girl)
      .field("isRight", &Level1::isRight)
      .field("isLeft", &Level1::isLeft)
      .field("rightTime", &Level1::rightTime)
      .field("leftTime", &Level1::leftTime)
      .field("animator", &Level1::animator)
      .field("barkBtn", &Level1::barkBtn)
      .field("noBarkBtn", &Level1::noBarkBtn)
      .field("nextBtn", &Level1::nextBtn)
      .field("isGirl", &Level1::isGirl)
      .field("isMale", &Level1::isMale)
      .field("levelOneUI", &Level1::levelOneUI)
      .field("isNoRotate", &Level1::isNoRotate)
      .method("NoRotate", &Level1::NoRotate)
      .method("DogBarkMetod", &Level1::DogBarkMetod)
      .method("DogNoBarkMetod", &Level1::DogNoBarkMetod);
  registry.add<DogFollow>("DogFollow")
      .field("sphere", &DogFollow::sphere)
      .field("animator", &DogFollow::animator)
      .field("walkTime", &DogFollow::walkTime)
      .field("isWalk", &DogFollow::isWalk);
  registry.add<DogController>("DogController").field("player", &DogController::player);
  // Registered by name alone, with no fields or methods.
  registry.add<ClickController>("ClickController");
}

}  // namespace dw
