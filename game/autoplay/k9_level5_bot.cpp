// Bot for K9Level5: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level5Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level5Bot() { return std::make_unique<K9Level5Bot>(); }

}  // namespace dw
