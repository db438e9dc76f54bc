// Bot for K9Level6: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level6Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level6Bot() { return std::make_unique<K9Level6Bot>(); }

}  // namespace dw
