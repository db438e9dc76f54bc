#pragma once
// PathPlanner: a way across the ground (x, z) from one point to another that keeps clear of round
// obstacles, found on a grid and thinned to the points where it turns.
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace dw {

class PathPlanner {
 public:
  /// An obstacle on the ground: a centre (x, z) and a radius.
  struct Obstacle {
    Vec2 center;
    float radius;
  };
  /// Plans within the rectangle [min, max] (x, z) on cells of `cell` units.
  PathPlanner(Vec2 min, Vec2 max, float cell) : min_(min), max_(max), cell_(cell) {}
  /// Keeps `clearance` from every obstacle's edge, and prefers ways further off it.
  void addObstacle(Obstacle o) { obstacles_.push_back(o); }
  /// Way points from `from` to `to` (both x, z), `to` last; none when there is no way.
  std::optional<std::vector<Vec2>> plan(Vec2 from, Vec2 to, float clearance) const;

 private:
  Vec2 min_, max_;
  float cell_;
  std::vector<Obstacle> obstacles_;
};

}  // namespace dw
