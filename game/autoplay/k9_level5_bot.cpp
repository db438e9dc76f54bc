// Bot for the drug search: steers the dog with the stick straight towards the drawer that hides the
// drug until the dog finds it.
#include "game/autoplay/level_bots.h"
#include "game/autoplay/steering.h"

namespace dw {
namespace {

class K9Level5Bot : public LevelBot {
 public:
  void play(BotContext& c) override {
    auto dog = c.position("Dog_Police");
    auto drug = c.position("drugTrans");
    if (!dog || !drug || c.busy()) {
      stick_.letGo(c);
      return;
    }
    note("steering the dog to the desk");
    stick_.toward(c, *dog, *drug);
  }

 private:
  Steering stick_{Vec2(0.5f, 0.36f), 0.12f};
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level5Bot() { return std::make_unique<K9Level5Bot>(); }

}  // namespace dw
