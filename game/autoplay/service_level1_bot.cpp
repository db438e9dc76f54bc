// Bot for ServiceLevel1: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel1Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel1Bot() { return std::make_unique<ServiceLevel1Bot>(); }

}  // namespace dw
