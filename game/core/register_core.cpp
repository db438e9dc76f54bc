/*
 * Gives the type registry a name for the core components and for the members they expose. Each
 * string is paired with a member pointer, so renaming a C++ member leaves the registered name as
 * it was. Members left out here, such as the result panels' saved words, stay unknown to the
 * registry.
 */
#include "game/core/register_core.h"

#include "engine/scene/reflect.h"
#include "game/core/effect_manager.h"
#include "game/core/game_andly.h"
#include "game/core/level_manager.h"
#include "game/core/panels.h"
#include "game/core/result_lines.h"
#include "game/core/pre_level.h"
#include "game/core/ui_manager.h"

namespace dw {

void registerCoreTypes(TypeRegistry& registry) {
  // LevelManager::start() overwrites CurrentLevelNum from the progress store, so a value set
  // before then lasts only for TotleLevelNum.
  registry.add<LevelManager>("LevelManager")
      .field("CurrentLevelNum", &LevelManager::CurrentLevelNum)
      .field("TotleLevelNum", &LevelManager::TotleLevelNum)
      .method("NextLevel", &LevelManager::NextLevel)
      .method("RestartLevel", &LevelManager::RestartLevel);
  registry.add<UIManager>("UIManager")
      .field("winnerPanel", &UIManager::winnerPanel)
      .field("losePanel", &UIManager::losePanel)
      .field("prePanel", &UIManager::prePanel)
      .field("setPanel", &UIManager::setPanel);
  registry.add<EffectManager>("EffectManager")
      .field("blastEffect", &EffectManager::blastEffect)
      .field("deathEffect", &EffectManager::deathEffect);
  registry.add<GameAndly>("GameAndly");
  // The two camera actions are not registered as fields; PreLevel attaches its handlers to them in
  // code.
  registry.add<OriginalPanel>("OriginalPanel")
      .field("first", &OriginalPanel::first)
      .field("second", &OriginalPanel::second)
      .field("kNineBtn", &OriginalPanel::kNineBtn)
      .field("serviceBtn", &OriginalPanel::serviceBtn)
      .field("trainMeBtn", &OriginalPanel::trainMeBtn);
  registry.add<SetPanel>("SetPanel").field("setBtn", &SetPanel::setBtn);
  registry.add<VictoryPanel>("VictoryPanel")
      .field("nextBtn", &VictoryPanel::nextBtn)
      .field("message", &VictoryPanel::message);
  registry.add<LosePanel>("LosePanel")
      .field("restartBtn", &LosePanel::restartBtn)
      .field("message", &LosePanel::message);
  // A loseAfterButton entry reads as button name, equals sign, text id; loseText() splits it at
  // the first equals sign.
  registry.add<ResultLines>("ResultLines")
      .field("loseLine", &ResultLines::loseLine)
      .field("loseAfterButton", &ResultLines::loseAfterButton)
      .field("winLine", &ResultLines::winLine);
  registry.add<PreLevel>("PreLevel").field("sc1", &PreLevel::sc1).field("sc2", &PreLevel::sc2).field("sc3", &PreLevel::sc3);
}

}  // namespace dw
