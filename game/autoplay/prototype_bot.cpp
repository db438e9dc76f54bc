// Bot for Prototype: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class PrototypeBot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makePrototypeBot() { return std::make_unique<PrototypeBot>(); }

}  // namespace dw
