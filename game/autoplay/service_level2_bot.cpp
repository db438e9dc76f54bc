// Bot for the park run: holds the finger down and slides it left or right of its press point to keep
// the running dog in the free part of the track beside the next row of obstacles.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/box_collider.h"
#include "engine/scene/game_object.h"
#include "game/autoplay/level_bots.h"

namespace dw {
namespace {

class ServiceLevel2Bot : public LevelBot {
 public:
  /// The part of the track the dog can reach (x), kept a little inside its edges.
  static constexpr float kLeft = -0.95f, kRight = 1.05f;
  /// Room between the dog's middle and an obstacle's side.
  static constexpr float kMargin = 0.35f;

  void play(BotContext& c) override {
    auto dog = c.position("player");
    if (!dog) return;
    if (rows_.empty()) see(c);
    // The nearest row the dog has not passed yet.
    auto row = rows_.begin();
    while (row != rows_.end() && dog->z > row->first + 0.6f) ++row;
    const float target = row == rows_.end() ? dog->x : freeX(row->second, dog->x);
    if (row != rows_.end()) note(fmt("steering past the obstacles at z ", row->first));
    const Vec2 anchor(0.5f * c.screen().x, 0.2f * c.screen().y);
    if (!c.held()) {
      if (!c.busy()) c.press(anchor);
      return;
    }
    const float px = std::clamp((target - dog->x) * 3000.0f, -350.0f, 350.0f);
    c.move(anchor + Vec2(px, 0));
  }

 private:
  static std::string fmt(const char* text, float v) { return text + std::to_string(static_cast<int>(std::lround(v))); }

  // The blocked stretches of x of every obstacle, by row (z).
  void see(BotContext& c) {
    for (GameObject* b : c.tagged("Barrier")) {
      std::vector<BoxCollider*> boxes = b->getComponentsInChildren<BoxCollider>();
      for (BoxCollider* box : boxes) {
        const Vec3 centre = box->worldCenter();
        const float half = 0.5f * box->size.x * std::fabs(box->gameObject().transform().lossyScale().x);
        float z = centre.z;
        for (const auto& [rowZ, spans] : rows_) {
          if (std::fabs(rowZ - centre.z) < 1.0f) z = rowZ;
        }
        rows_[z].push_back({centre.x - half - kMargin, centre.x + half + kMargin});
      }
    }
  }

  // The free x nearest to `x` beside the blocked spans.
  static float freeX(const std::vector<std::pair<float, float>>& spans, float x) {
    std::vector<float> candidates{std::clamp(x, kLeft, kRight)};
    for (const auto& s : spans) {
      candidates.push_back(s.first - 0.05f);
      candidates.push_back(s.second + 0.05f);
    }
    float best = x, bestDistance = 1e9f;
    for (float cand : candidates) {
      if (cand < kLeft || cand > kRight) continue;
      bool blocked = false;
      for (const auto& s : spans) blocked = blocked || (cand > s.first && cand < s.second);
      if (blocked) continue;
      if (std::fabs(cand - x) < bestDistance) {
        best = cand;
        bestDistance = std::fabs(cand - x);
      }
    }
    return best;
  }

  std::map<float, std::vector<std::pair<float, float>>> rows_;
};

}  // namespace

std::unique_ptr<LevelBot> makeServiceLevel2Bot() { return std::make_unique<ServiceLevel2Bot>(); }

}  // namespace dw
