// Bot for ServiceLevel5: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel5Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel5Bot() { return std::make_unique<ServiceLevel5Bot>(); }

}  // namespace dw
