/*
 * Finds a way over the ground with an A* search on a grid. It first prices each cell by its
 * distance from the obstacles, then spreads from the start cell, cheapest estimate first, until
 * the goal cell is taken. The links in came are then walked back, reversed and thinned into way
 * points.
 */
#include "game/autoplay/path_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace dw {

std::optional<std::vector<Vec2>> PathPlanner::plan(Vec2 from, Vec2 to, float clearance) const {
  // The extra one counts both borders: a width of 1 with cells of 0.25 gives 4 + 1 = 5 columns.
  const int w = std::max(1, static_cast<int>(std::ceil((max_.x - min_.x) / cell_)) + 1);
  const int h = std::max(1, static_cast<int>(std::ceil((max_.y - min_.y) / cell_)) + 1);
  auto centre = [&](int i, int j) { return Vec2(min_.x + i * cell_, min_.y + j * cell_); };
  auto cellOf = [&](Vec2 p) {
    const int i = std::clamp(static_cast<int>(std::lround((p.x - min_.x) / cell_)), 0, w - 1);
    const int j = std::clamp(static_cast<int>(std::lround((p.y - min_.y) / cell_)), 0, h - 1);
    return j * w + i;
  };
  // Extra cost near obstacles keeps the way in the middle of a gap.
  std::vector<float> cost(static_cast<std::size_t>(w * h), 0.0f);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      float c = 0;
      for (const Obstacle& o : obstacles_) {
        const float gap = glm::length(centre(i, j) - o.center) - o.radius;
        if (gap < clearance) {
          c = std::numeric_limits<float>::infinity();
          break;
        }
        // Obstacles add up. One right at the clearance adds 2.5, making a step cost 3.5 times its
        // length; 0.8 further off it adds 0.5.
        c += 0.5f / (gap - clearance + 0.2f);
      }
      cost[static_cast<std::size_t>(j * w + i)] = c;
    }
  }
  const int start = cellOf(from), goal = cellOf(to);
  // Either end may lie within an obstacle's clearance; left infinite, the goal could never be
  // entered.
  cost[static_cast<std::size_t>(start)] = 0;
  cost[static_cast<std::size_t>(goal)] = 0;
  std::vector<float> best(cost.size(), std::numeric_limits<float>::infinity());
  std::vector<int> came(cost.size(), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  best[static_cast<std::size_t>(start)] = 0;
  open.push({0, start});
  const Vec2 goalPoint = centre(goal % w, goal / w);
  while (!open.empty()) {
    const auto [f, at] = open.top();
    open.pop();
    if (at == goal) break;
    const int i = at % w, j = at / w;
    for (int dj = -1; dj <= 1; ++dj) {
      for (int di = -1; di <= 1; ++di) {
        if (!di && !dj) continue;
        const int ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= w || nj >= h) continue;
        const int n = nj * w + ni;
        const float c = cost[static_cast<std::size_t>(n)];
        if (!std::isfinite(c)) continue;
        const float step = cell_ * ((di && dj) ? 1.41421356f : 1.0f);
        const float g = best[static_cast<std::size_t>(at)] + step * (1.0f + c);
        if (g >= best[static_cast<std::size_t>(n)]) continue;
        best[static_cast<std::size_t>(n)] = g;
        came[static_cast<std::size_t>(n)] = at;
        // The straight distance never exceeds the remaining cost, since a step costs at least its
        // length. A cell may be queued twice; the later pop finds nothing to improve.
        open.push({g + glm::length(centre(ni, nj) - goalPoint), n});
      }
    }
  }
  if (!std::isfinite(best[static_cast<std::size_t>(goal)])) return std::nullopt;
  std::vector<Vec2> cells;
  for (int at = goal; at != -1; at = came[static_cast<std::size_t>(at)]) cells.push_back(centre(at % w, at / w));
  std::reverse(cells.begin(), cells.end());
  // Every fourth cell is close enough to follow; the goal itself comes last.
  std::vector<Vec2> way;
  // The start is left out: ten cells give numbers 4 and 8, then the exact target instead of its
  // cell's centre.
  for (std::size_t k = 4; k < cells.size(); k += 4) way.push_back(cells[k]);
  way.push_back(to);
  return way;
}

}  // namespace dw
