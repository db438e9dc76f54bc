/*
 * Picks the bot for a level by searching a table of template names and factories, built once on
 * the first call.
 */
#include "game/autoplay/level_bots.h"

#include <utility>
#include <vector>

namespace dw {

std::unique_ptr<LevelBot> makeLevelBot(const std::string& templateName) {
  using Factory = std::unique_ptr<LevelBot> (*)();
  static const std::vector<std::pair<std::string, Factory>> bots = {
      {"Level1", &makeK9Level1Bot},       {"Level2", &makeK9Level2Bot},        {"Level3", &makeK9Level3Bot},
      {"Level4", &makeK9Level4Bot},       {"Level5", &makeK9Level5Bot},        {"Level6", &makeK9Level6Bot},
      {"Level7", &makeServiceLevel1Bot},  {"Level8", &makeServiceLevel2Bot},   {"Level9", &makeServiceLevel3Bot},
      {"Level10", &makeServiceLevel4Bot}, {"Level11", &makeServiceLevel5Bot},  {"Level12", &makeServiceLevel6Bot},
      {"Prototype", &makePrototypeBot},
  };
  // Whole names are compared, so "Level10" never picks the bot of "Level1"; an unlisted name such
  // as "Level13" falls through to nullptr.
  for (const auto& [name, make] : bots) {
    if (name == templateName) return make();
  }
  return nullptr;
}

}  // namespace dw
