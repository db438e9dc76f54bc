/*
 * Describes the obedience drill's UI, dog and level controller to the type registry by string
 * name. The names matter beyond this list because the dog and the level pass step names as text to
 * invoke, for instance "SlideDown" and "VictoryPanelAppear". Keep such a string the same here and
 * at the call.
 */
#include "engine/anim/animator.h"
#include "engine/scene/reflect.h"
#include "game/input/slide_type.h"
#include "game/levels/register_levels.h"
#include "game/levels/service/level4/dog_ten_c.h"
#include "game/levels/service/level4/level10.h"
#include "game/levels/service/level4/level_ten_ui.h"

namespace dw {

void registerServiceLevel4Types(TypeRegistry& registry) {
  // The first two members come from a base class and name their types explicitly; the hints and
  // instructions are the class's own, so their types are deduced.
  registry.add<LevelTenUI>("LevelTenUI")
      .field<Ref<GameObject>>("levelTenPanel", &LevelTenUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelTenUI::tapToStartBtn)
      .field("slideDown", &LevelTenUI::slideDown)
      .field("slideUp", &LevelTenUI::slideUp)
      .field("slideLeft", &LevelTenUI::slideLeft)
      .field("slideRight", &LevelTenUI::slideRight)
      .field("sit", &LevelTenUI::sit)
      .field("jump", &LevelTenUI::jump)
      .field("left", &LevelTenUI::left)
      .field("right", &LevelTenUI::right)
      .method("TapToStartClick", &LevelTenUI::StartClick);
  // The running state is registered along with the references, so a value set through the
  // registry, such as lieTime, would shift when a command ends. slideType goes through enumField,
  // which also takes the table of its value names. The registered methods take no arguments;
  // Delay, which needs two, is left out.
  registry.add<DogTenC>("DogTenC")
      .field("startPos", &DogTenC::startPos)
      .field("endPos", &DogTenC::endPos)
      .field("animator", &DogTenC::animator)
      .field("isHit", &DogTenC::isHit)
      .field("isLie", &DogTenC::isLie)
      .field("lieTime", &DogTenC::lieTime)
      .field("isJump", &DogTenC::isJump)
      .field("jumpTime", &DogTenC::jumpTime)
      .field("isLeft", &DogTenC::isLeft)
      .field("leftTime", &DogTenC::leftTime)
      .field("isRight", &DogTenC::isRight)
      .field("rightTime", &DogTenC::rightTime)
      .enumField("slideType", &DogTenC::slideType, slideTypeNames())
      .field("slideDown", &DogTenC::slideDown)
      .field("slideUp", &DogTenC::slideUp)
      .field("slideLeft", &DogTenC::slideLeft)
      .field("slideRight", &DogTenC::slideRight)
      .method("SlideDown", &DogTenC::SlideDown)
      .method("SlideUp", &DogTenC::SlideUp)
      .method("SlideLeft", &DogTenC::SlideLeft)
      .method("SlideRight", &DogTenC::SlideRight)
      .method("DogTurnLeft", &DogTenC::DogTurnLeft)
      .method("DogTurnRight", &DogTenC::DogTurnRight);
  // startCount and countTime are inherited from a base class, hence the explicit types on those
  // two alone.
  registry.add<Level10>("Level10")
      .field("levelUI", &Level10::levelUI)
      .field("dogC", &Level10::dogC)
      .field("isGameStart", &Level10::isGameStart)
      .field<bool>("startCount", &Level10::startCount)
      .field<float>("countTime", &Level10::countTime)
      .method("GameStartMethod", &Level10::GameStartMethod)
      .method("SlideUpMethod", &Level10::SlideUpMethod)
      .method("SlideLeftMethod", &Level10::SlideLeftMethod)
      .method("SlideRightMethod", &Level10::SlideRightMethod)
      .method("GameVictoryMethod", &Level10::GameVictoryMethod)
      .method("VictoryPanelAppear", &Level10::VictoryPanelAppear);
}

}  // namespace dw
