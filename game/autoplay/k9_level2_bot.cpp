// Bot for K9Level2: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level2Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level2Bot() { return std::make_unique<K9Level2Bot>(); }

}  // namespace dw
