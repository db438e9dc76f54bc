#pragma once
// FrameStatsOverlay: what the frames cost, in a corner of the window. The times and draw calls are the
// figures of the runtime's FrameStatsMeter (those `--stats` writes), averaged over half a second so
// they can be read; live tweens, objects, components and the process's memory are counted here.
#include <string>
#include <vector>

#include "engine/app/frame_stats.h"

namespace dw {

class Painter2D;
class Runtime;

class FrameStatsOverlay {
 public:
  /// Takes the last frame's figures (once a frame while shown).
  void sample(Runtime& runtime);
  /// The lines shown (empty until the first half second has been sampled).
  const std::vector<std::string>& lines() const { return lines_; }
  void draw(Painter2D& painter, int width, int height) const;

  /// The process's resident memory in bytes (0 where it cannot be read).
  static double residentBytes();

 private:
  void publish(Runtime& runtime);

  FrameStats sum_;
  int frames_ = 0;
  double sinceShown_ = 0;  // wall milliseconds summed since the lines were last made
  std::uint64_t lastFrame_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace dw
