/*
 * Ties text names to the members of the drug search's three component types, so that a
 * TypeRegistry can reach them by string. Each string is a key of its own, independent of the C++
 * spelling: "levelFivePanel", for example, leads to the member panel. Renaming a member is
 * therefore harmless as long as its string stays the same.
 */
#include "engine/scene/reflect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/input/joy_stick_panel.h"
#include "game/levels/k9/level5/canvas_parent.h"
#include "game/levels/k9/level5/level5.h"
#include "game/levels/k9/level5/level_five_ui.h"
#include "game/levels/register_levels.h"

namespace dw {

void registerK9Level5Types(TypeRegistry& registry) {
  registry.add<CanvasParent>("CanvasParent").field("joyStickPanel", &CanvasParent::joyStickPanel);
  // The explicit value types mark members inherited from a base: &LevelFiveUI::panel has the base
  // class's pointer type, so deduction alone would not tie it to LevelFiveUI.
  registry.add<LevelFiveUI>("LevelFiveUI")
      .field<Ref<Button>>("tapToStartBtn", &LevelFiveUI::tapToStartBtn)
      .field<Ref<GameObject>>("levelFivePanel", &LevelFiveUI::panel)
      .field("player", &LevelFiveUI::player)
      .field("joyStickPanel", &LevelFiveUI::joyStickPanel)
      .field("isClick", &LevelFiveUI::isClick)
      .method("StartClick", &LevelFiveUI::StartClick);
  // The last two methods are steps run by name, so their strings must keep matching the method
  // names.
  registry.add<Level5>("Level5")
      .field("player", &Level5::player)
      .field("drugTrans", &Level5::drugTrans)
      .field("joyStickPanel", &Level5::joyStickPanel)
      .field("levelUI", &Level5::levelUI)
      .field("canvasParent", &Level5::canvasParent)
      .field("sparkParticle", &Level5::sparkParticle)
      .field("isFindDrug", &Level5::isFindDrug)
      .field("isVictory", &Level5::isVictory)
      .field("sector", &Level5::sector)
      .field("xRaySector", &Level5::xRaySector)
      .field("deskFirst", &Level5::deskFirst)
      .field("sniffCue", &Level5::sniffCue)
      .field<bool>("startCount", &Level5::startCount)
      .field<float>("countTime", &Level5::countTime)
      .method("GameStartMethod", &Level5::GameStartMethod)
      .method("VictoryEffectPlay", &Level5::VictoryEffectPlay)
      .method("GameVictoryPanelAppear", &Level5::GameVictoryPanelAppear);
}

}  // namespace dw
