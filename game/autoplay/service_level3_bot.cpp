// Bot for the zebra crossing: taps the cars lane by lane, nearest lane first, so the dog barks each
// one to a stop before the pair reaches it; a car is tapped once the car before it has stood still
// for a moment (the dog is free again).
#include <algorithm>
#include <map>

#include "engine/scene/game_object.h"
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel3Bot : public LevelBot {
 public:
  /// The dog is free again this long after the car it barked at stopped.
  static constexpr double kSettleSeconds = 1.0;
  /// A tapped car still driving this long after the tap was not taken (the dog was busy): tap again.
  static constexpr double kRetapSeconds = 2.0;

  void play(BotContext& c) override {
    if (cars_.empty()) {
      for (const char* tag : {"Barrier", "obstacle"}) {
        for (GameObject* car : c.tagged(tag)) cars_.push_back(car);
      }
      std::sort(cars_.begin(), cars_.end(), [](GameObject* a, GameObject* b) {
        return a->transform().position().x < b->transform().position().x;
      });
    }
    // Which cars stand still, and since when.
    for (GameObject* car : cars_) {
      const Vec3 p = car->transform().position();
      auto& seen = seen_[car];
      if (!seen.hasLast || glm::length(p - seen.last) > 1e-4f) seen.stillSince = c.time();
      seen.last = p;
      seen.hasLast = true;
    }
    if (c.busy()) return;
    if (next_ > 0) {
      GameObject* last = cars_[next_ - 1];
      const Seen& seen = seen_[last];
      const bool driving = seen.stillSince >= c.time() - 1e-6;
      if (driving && c.time() - tappedAt_ > kRetapSeconds) {
        if (auto p = BotContext::screenPoint(*last); p && c.onScreen(*p)) c.tap(*p);
        tappedAt_ = c.time();
        note("barking at " + last->name() + " again");
        return;
      }
      if (c.time() - seen.stillSince < kSettleSeconds) {
        note("waiting for " + last->name() + " to stop");
        return;
      }
    }
    if (next_ >= cars_.size()) return;
    GameObject* car = cars_[next_];
    if (auto p = BotContext::screenPoint(*car); p && c.onScreen(*p)) {
      c.tap(*p);
      note("barking at " + car->name());
      tappedAt_ = c.time();
      ++next_;
    }
  }

 private:
  struct Seen {
    Vec3 last{0};
    bool hasLast = false;
    double stillSince = 0;
  };
  std::vector<GameObject*> cars_;
  std::map<const GameObject*, Seen> seen_;
  std::size_t next_ = 0;
  double tappedAt_ = 0;
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel3Bot() { return std::make_unique<ServiceLevel3Bot>(); }

}  // namespace dw
