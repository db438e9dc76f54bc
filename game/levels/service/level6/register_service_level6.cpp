/*
 * Adds the types of the stretch level to the type registry, so that their members and steps can be
 * reached by name.
 */
#include "engine/scene/reflect.h"
#include "game/input/circle_drag.h"
#include "game/levels/register_levels.h"
#include "game/levels/service/level6/level12.h"
#include "game/levels/service/level6/level_twelve_ui.h"

namespace dw {

void registerServiceLevel6Types(TypeRegistry& registry) {
  // The explicit field types are needed because panel and tapToStartBtn come from LevelUI, and a
  // pointer to an inherited member has the base class's type.
  registry.add<LevelTwelveUI>("LevelTwelveUI")
      .field<Ref<GameObject>>("levelTwelvePanel", &LevelTwelveUI::panel)
      .field<Ref<Button>>("tapToStartBtn", &LevelTwelveUI::tapToStartBtn)
      .field("circle", &LevelTwelveUI::circle)
      .method("TapToStartClick", &LevelTwelveUI::StartClick);
  // MaleStretchHand, CircleUIAppear and VictoryMethod are also the strings Level12 passes to
  // invoke, so a rename has to change both places. startCount and countTime are inherited, hence
  // their explicit types.
  registry.add<Level12>("Level12")
      .field("levelUI", &Level12::levelUI)
      .field("isGameStart", &Level12::isGameStart)
      .field("male", &Level12::male)
      .field("player", &Level12::player)
      .field("isVictory", &Level12::isVictory)
      .field("circleDrag", &Level12::circleDrag)
      .field("startTime", &Level12::startTime)
      .field<bool>("startCount", &Level12::startCount)
      .field<float>("countTime", &Level12::countTime)
      .field("isStretchHand", &Level12::isStretchHand)
      .field("stretchHandTime", &Level12::stretchHandTime)
      .method("GameStartMethod", &Level12::GameStartMethod)
      .method("Init", &Level12::Init)
      .method("MaleStretchHand", &Level12::MaleStretchHand)
      .method("CircleUIAppear", &Level12::CircleUIAppear)
      .method("VictoryMethod", &Level12::VictoryMethod)
      .method("StartStretchHandMethod", &Level12::StartStretchHandMethod)
      .method("CancelStretchHandMethod", &Level12::CancelStretchHandMethod)
      .method("Stroke", &Level12::Stroke);
}

}  // namespace dw
