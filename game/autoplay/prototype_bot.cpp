// Bot for the prototype police-dog level: taps the man who carries the drugs and, once the judging
// buttons show, barks. The level shows its own next and retry buttons instead of the result panels.
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class PrototypeBot : public LevelBot {
 public:
  Outcome outcome(const BotContext& c) const override {
    if (c.shown("nextBtn")) return Outcome::Won;
    if (c.shown("restartBtn")) return Outcome::Lost;
    return Outcome::Playing;
  }

  void play(BotContext& c) override {
    if (c.busy()) return;
    if (!selected_) {
      if (c.tap("Male_Drugs0607")) {
        selected_ = true;
        note("turned the dog to the man");
      }
      return;
    }
    if (!barked_ && c.shown("barkBtn") && c.tap("barkBtn")) {
      barked_ = true;
      note("barked at the man; waiting for the judgement");
    }
  }

 private:
  bool selected_ = false, barked_ = false;
};

}  // namespace

std::unique_ptr<LevelBot> makePrototypeBot() { return std::make_unique<PrototypeBot>(); }

}  // namespace dw
