#pragma once
// The bots, one per level: each plays its level with the level's own gesture.
#include <memory>
#include <string>

#include "game/autoplay/bot_context.h"

namespace dw {

/// A fresh bot for the level template shown ("Level1" .. "Level12", "Prototype"); nullptr for none.
std::unique_ptr<LevelBot> makeLevelBot(const std::string& templateName);

// One factory per level, each in its own file.
std::unique_ptr<LevelBot> makeK9Level1Bot();
std::unique_ptr<LevelBot> makeK9Level2Bot();
std::unique_ptr<LevelBot> makeK9Level3Bot();
std::unique_ptr<LevelBot> makeK9Level4Bot();
std::unique_ptr<LevelBot> makeK9Level5Bot();
std::unique_ptr<LevelBot> makeK9Level6Bot();
std::unique_ptr<LevelBot> makeServiceLevel1Bot();
std::unique_ptr<LevelBot> makeServiceLevel2Bot();
std::unique_ptr<LevelBot> makeServiceLevel3Bot();
std::unique_ptr<LevelBot> makeServiceLevel4Bot();
std::unique_ptr<LevelBot> makeServiceLevel5Bot();
std::unique_ptr<LevelBot> makeServiceLevel6Bot();
std::unique_ptr<LevelBot> makePrototypeBot();

}  // namespace dw
