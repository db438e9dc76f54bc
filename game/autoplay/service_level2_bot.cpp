// Bot for ServiceLevel2: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel2Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel2Bot() { return std::make_unique<ServiceLevel2Bot>(); }

}  // namespace dw
