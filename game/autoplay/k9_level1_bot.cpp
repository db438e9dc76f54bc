// Bot for the first police-dog level: send the dog to the man who carries the drugs and, should the
// bark and let-pass buttons come on screen for him, bark.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class K9Level1Bot : public LevelBot {
 public:
  void play(BotContext& c) override {
    if (c.busy()) return;
    if (!sent_) {
      if (c.tap("Male_Drugs0607 (1)")) {
        sent_ = true;
        note("sent the dog to the man");
      }
      return;
    }
    // The judging buttons slide in from the sides: tap bark once it is fully on screen.
    if (!barked_) {
      if (auto p = c.screenPoint("barkBtn"); p && c.onScreen(*p) && p->x > 0.1f * c.screen().x) {
        c.tap(*p);
        barked_ = true;
        note("barked at the man");
      }
    }
  }

 private:
  bool sent_ = false, barked_ = false;
};

}  // namespace

std::unique_ptr<LevelBot> makeK9Level1Bot() { return std::make_unique<K9Level1Bot>(); }

}  // namespace dw
