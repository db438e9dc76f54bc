/*
 * Adds the types of the step climb to the type registry, pairing each name with a member or
 * method. The strings are the lookup keys, so renaming a C++ member leaves them as they are, while
 * changing a string changes what a lookup by name finds. The code only fills the registry; it
 * creates no objects and runs no game steps.
 */
#include "engine/anim/animator.h"
#include "engine/scene/reflect.h"
#include "game/levels/register_levels.h"
#include "game/levels/service/level5/dog_eleven_c.h"
#include "game/levels/service/level5/level11.h"
#include "game/levels/service/level5/level_eleven_ui.h"

namespace dw {

void registerServiceLevel5Types(TypeRegistry& registry) {
  // The panel and the start button are declared in LevelUI, so their member pointers carry the
  // base class; the field type is therefore spelled out. Two names also differ from the C++ ones:
  // levelElevenPanel stands for panel, TapToStartClick for StartClick.
  registry.add<LevelElevenUI>("LevelElevenUI")
      .field<Ref<GameObject>>("levelElevenPanel", &LevelElevenUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelElevenUI::tapToStartBtn)
      .field("goBtn", &LevelElevenUI::goBtn)
      .field("bk", &LevelElevenUI::bk)
      .field("tapToClimb", &LevelElevenUI::tapToClimb)
      .method("TapToStartClick", &LevelElevenUI::StartClick)
      .method("GoClick", &LevelElevenUI::GoClick);
  // Registered by name alone, with no field or method to look up.
  registry.add<DogElevenC>("DogElevenC");
  registry.add<Level11>("Level11")
      .field("levelUI", &Level11::levelUI)
      .field("isGameStart", &Level11::isGameStart)
      .field("player", &Level11::player)
      .field("animator", &Level11::animator)
      .field("dogC", &Level11::dogC)
      .field("isCanClick", &Level11::isCanClick)
      .field("count", &Level11::count)
      .field<bool>("startCount", &Level11::startCount)
      .field<float>("countTime", &Level11::countTime)
      .method("GameStartMethod", &Level11::GameStartMethod)
      .method("DogGoMethod", &Level11::DogGoMethod)
      .method("GameVictoryMethod", &Level11::GameVictoryMethod)
      .method("DogGoBtnAppear", &Level11::DogGoBtnAppear)
      .method("DogGoDisapear", &Level11::DogGoDisapear)
      .method("DogClimb", &Level11::DogClimb)
      .method("DogClimbOneStep", &Level11::DogClimbOneStep)
      .method("DelayOneTime", &Level11::DelayOneTime)
      .method("DogMoveForward", &Level11::DogMoveForward)
      .method("GameVictoryPanelAppear", &Level11::GameVictoryPanelAppear)
      .method("GameLoseMethod", &Level11::GameLoseMethod)
      .method("DogMoveError", &Level11::DogMoveError);
}

}  // namespace dw
