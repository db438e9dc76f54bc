// Bot for ServiceLevel6: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel6Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel6Bot() { return std::make_unique<ServiceLevel6Bot>(); }

}  // namespace dw
