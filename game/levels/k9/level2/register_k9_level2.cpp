/*
 * Publishes the running course's five classes to the type registry under string keys. Level8
 * passes step names to invoke, and the method keys are those same strings, so both sides must
 * change together.
 */
#include "engine/scene/reflect.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "game/levels/k9/level2/dog_eight_click.h"
#include "game/levels/k9/level2/eight_dog_c.h"
#include "game/levels/k9/level2/level8.h"
#include "game/levels/k9/level2/level_eight_ui.h"
#include "game/levels/k9/level2/swelling_barrier_mesh.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9Level2Types(TypeRegistry& registry) {
  // panel and tapToStartBtn are inherited, which is why their field types are written out.
  registry.add<LevelEightUI>("LevelEightUI")
      .field<Ref<GameObject>>("levelEightPanel", &LevelEightUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelEightUI::tapToStartBtn)
      .field("tapToJump", &LevelEightUI::tapToJump)
      .method("StartClick", &LevelEightUI::StartClick);
  registry.add<DogEightClick>("DogEightClick")
      .field("isGameStart", &DogEightClick::isGameStart)
      .field("animator", &DogEightClick::animator)
      .field("isJump", &DogEightClick::isJump)
      .field("isLose", &DogEightClick::isLose)
      .field("isVictory", &DogEightClick::isVictory);
  // The three actions have no entry: Level8 connects them in code with listen when it starts.
  registry.add<EightDogC>("EightDogC")
      .field("animator", &EightDogC::animator)
      .field("particle", &EightDogC::particle);
  // JumpClick and the two panel steps must stay listed, as Level8 schedules them by name. The
  // isJump key here belongs to the hint timer, unlike the same key on DogEightClick.
  registry.add<Level8>("Level8")
      .field("player", &Level8::player)
      .field("playerAnimator", &Level8::playerAnimator)
      .field("levelUI", &Level8::levelUI)
      .field("dogC", &Level8::dogC)
      .field("dogClick", &Level8::dogClick)
      .field("isGameStart", &Level8::isGameStart)
      .field("isLose", &Level8::isLose)
      .field("isVictory", &Level8::isVictory)
      .field("isJump", &Level8::isJump)
      .field("isStartJump", &Level8::isStartJump)
      .field("count", &Level8::count)
      .field<bool>("startCount", &Level8::startCount)
      .field<float>("countTime", &Level8::countTime)
      .method("GameStart", &Level8::GameStart)
      .method("GameOverMethod", &Level8::GameOverMethod)
      .method("GameVictory", &Level8::GameVictory)
      .method("tapToJumpRepear", &Level8::tapToJumpRepear)
      .method("JumpClick", &Level8::JumpClick)
      .method("GameOverPanelRepear", &Level8::GameOverPanelRepear)
      .method("GameVictoryPanelRepear", &Level8::GameVictoryPanelRepear);
  // awake() reads both sizes once while building the mesh, so values set later leave the mesh as
  // it is.
  registry.add<SwellingBarrierMesh>("SwellingBarrierMesh")
      .field("baseSize", &SwellingBarrierMesh::baseSize)
      .field("fullWidth", &SwellingBarrierMesh::fullWidth);
}

}  // namespace dw
