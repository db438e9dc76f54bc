// Bot for K9Level4: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level4Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level4Bot() { return std::make_unique<K9Level4Bot>(); }

}  // namespace dw
