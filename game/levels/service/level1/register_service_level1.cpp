/*
 * Publishes the five component types of the first service level to the type registry under string
 * names. The actions that link them are not registered; Level7::start() connects those in code.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/render/particle_system.h"
#include "game/input/joy_stick_panel.h"
#include "game/levels/register_levels.h"
#include "game/levels/service/level1/blind_person_c.h"
#include "game/levels/service/level1/camera_controller.h"
#include "game/levels/service/level1/level7.h"
#include "game/levels/service/level1/level_seven_ui.h"
#include "game/levels/service/level1/trigger_victory.h"

namespace dw {

void registerServiceLevel1Types(TypeRegistry& registry) {
  // hasOffset_ is not registered and starts false, so a dir set through the registry is replaced
  // as soon as there is an object to follow.
  registry.add<CameraController>("CameraController")
      .field("player", &CameraController::player)
      .field("dir", &CameraController::dir)
      .field("dirTwo", &CameraController::dirTwo)
      .field("currentVelocity", &CameraController::currentVelocity);
  // Two names differ from their members: "levelSevenPanel" is panel and "TapToStartClick" is
  // StartClick(). The members come from LevelUI, so their pointers have the base class's type; the
  // explicit field types let them convert to LevelSevenUI.
  registry.add<LevelSevenUI>("LevelSevenUI")
      .field<Ref<GameObject>>("levelSevenPanel", &LevelSevenUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelSevenUI::tapToStartBtn)
      .method("TapToStartClick", &LevelSevenUI::StartClick);
  registry.add<BlindPersonC>("BlindPersonC")
      .field("animator", &BlindPersonC::animator)
      .field("controller", &BlindPersonC::controller)
      .field("cameraController", &BlindPersonC::cameraController)
      .field("targetObj", &BlindPersonC::targetObj)
      .field("speedDampTime", &BlindPersonC::speedDampTime)
      .field("isVictory", &BlindPersonC::isVictory)
      .field("smokeParticle", &BlindPersonC::smokeParticle);
  registry.add<TriggerVictory>("TriggerVictory")
      .field("dog", &TriggerVictory::dog)
      .field("male", &TriggerVictory::male)
      .field("isVictory", &TriggerVictory::isVictory);
  // startCount and countTime are inherited, hence the explicit types. "GameVictoryPanelAppear" and
  // "GameLosePanelPop" are also the strings Level7 passes to invoke(), so change both places
  // together.
  registry.add<Level7>("Level7")
      .field("levelUI", &Level7::levelUI)
      .field("personC", &Level7::personC)
      .field("dogPlayer", &Level7::dogPlayer)
      .field("triggerVictory", &Level7::triggerVictory)
      .field("allJoyStick", &Level7::allJoyStick)
      .field<bool>("startCount", &Level7::startCount)
      .field<float>("countTime", &Level7::countTime)
      .method("GameStartMethod", &Level7::GameStartMethod)
      .method("GameLoseMethod", &Level7::GameLoseMethod)
      .method("GameVictoryMethod", &Level7::GameVictoryMethod)
      .method("GameVictoryPanelAppear", &Level7::GameVictoryPanelAppear)
      .method("GameLosePanelPop", &Level7::GameLosePanelPop);
}

}  // namespace dw
