// Bot for ServiceLevel3: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel3Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel3Bot() { return std::make_unique<ServiceLevel3Bot>(); }

}  // namespace dw
