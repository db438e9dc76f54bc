// Bot for ServiceLevel4: not written yet.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel4Bot : public LevelBot {
 public:
  void play(BotContext&) override { note("no moves known"); }
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel4Bot() { return std::make_unique<ServiceLevel4Bot>(); }

}  // namespace dw
