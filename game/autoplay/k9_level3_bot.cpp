// Bot for K9Level3: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level3Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level3Bot() { return std::make_unique<K9Level3Bot>(); }

}  // namespace dw
