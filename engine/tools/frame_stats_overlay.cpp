/*
 * Adds up per-frame figures and turns them into text lines, which draw() paints in the top right
 * corner. sample() takes a measured frame once, by its number, and calls publish() when half a
 * second of wall time is summed or there are no lines yet. publish() divides the sums by the
 * frames taken, counts objects, tweens and memory at that moment, then clears the sums for the
 * next stretch.
 */
#include "engine/tools/frame_stats_overlay.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

#include "engine/render/painter2d.h"
#include "engine/scene/runtime.h"
#include "engine/tween/tweens.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace dw {

namespace {
constexpr double kRefreshMs = 500.0;
}

double FrameStatsOverlay::residentBytes() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  // statm counts in pages, and its second number is the resident part: 25600 pages of 4096 bytes
  // are about 104.9 MB.
  long size = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) : 0;
#else
  return 0;
#endif
}

void FrameStatsOverlay::sample(Runtime& runtime) {
  const FrameStatsMeter* meter = runtime.service<FrameStatsMeter>();
  if (!meter) {
    // With nothing to average, the lines are made once and then kept.
    if (lines_.empty()) publish(runtime);
    return;
  }
  const FrameStats& s = meter->last();
  if (s.frame == lastFrame_) return;  // no new frame measured
  lastFrame_ = s.frame;
  sum_.wallMs += s.wallMs;
  sum_.cpuMs += s.cpuMs;
  sum_.updateMs += s.updateMs;
  sum_.physicsMs += s.physicsMs;
  sum_.renderOwnMs += s.renderOwnMs;
  sum_.driverMs += s.driverMs;
  sum_.swapMs += s.swapMs;
  sum_.waitMs += s.waitMs;
  sum_.drawCalls += s.drawCalls;
  sum_.triangles += s.triangles;
  ++frames_;
  sinceShown_ += s.wallMs;
  if (sinceShown_ >= kRefreshMs || lines_.empty()) publish(runtime);
}

void FrameStatsOverlay::publish(Runtime& runtime) {
  // At least 1, since publish() also runs with no frames when there is no meter.
  const double n = std::max(1, frames_);
  const auto ms = [n](double total) { return total / n; };
  std::size_t objects = 0;
  runtime.scene().forEachObject([&objects](GameObject&) { ++objects; });
  const Tweens* tweens = runtime.find<Tweens>();
  lines_.clear();
  if (frames_ > 0) {
    const double frame = ms(sum_.wallMs);
    // The rate comes from the average time, so 30 frames in 500 ms read 16.67 ms and 60 fps.
    lines_.push_back(fmt::format("frame {:.2f} ms ({:.0f} fps), {} frames", frame, frame > 0 ? 1000.0 / frame : 0.0, frames_));
    // Busy is the frame less its waiting: 16.67 ms with 10 ms of wait leaves 6.67.
    lines_.push_back(fmt::format("busy {:.2f}  cpu {:.2f}  wait {:.2f}", frame - ms(sum_.waitMs), ms(sum_.cpuMs), ms(sum_.waitMs)));
    lines_.push_back(fmt::format("update {:.2f}  physics {:.2f}", ms(sum_.updateMs), ms(sum_.physicsMs)));
    lines_.push_back(fmt::format("render {:.2f}  driver {:.2f}  swap {:.2f}", ms(sum_.renderOwnMs), ms(sum_.driverMs), ms(sum_.swapMs)));
    lines_.push_back(fmt::format("draw calls {:.0f}  triangles {:.0f}", sum_.drawCalls / n, sum_.triangles / n));
  } else {
    lines_.push_back("no frame figures (this run measures none)");
  }
  lines_.push_back(fmt::format("tweens {}  objects {}  components {}", tweens ? tweens->activeCount() : 0, objects,
                               runtime.scene().components().size()));
  const double memory = residentBytes();
  lines_.push_back(memory > 0 ? fmt::format("memory {:.1f} MB", memory / 1e6) : "memory n/a");
  sum_ = {};
  frames_ = 0;
  sinceShown_ = 0;
}

void FrameStatsOverlay::draw(Painter2D& painter, int width, int height) const {
  if (lines_.empty()) return;
  // A height of 1080 gives 22.5 pixels; the limits hold from 576 down and from 1152 up.
  const float size = std::clamp(static_cast<float>(height) / 48.0f, 12.0f, 24.0f);
  const float lineHeight = size * 1.25f;
  const float w = std::min(static_cast<float>(width), size * 22.0f);
  const float h = lineHeight * static_cast<float>(lines_.size()) + size * 0.6f;
  const PixelRect panel{{static_cast<float>(width) - w, static_cast<float>(height) - h},
                        {static_cast<float>(width), static_cast<float>(height)}};
  painter.shape(panel, PaintShape::Rectangle, Color{0.0f, 0.0f, 0.0f, 0.7f});
  TextStyle style;
  style.pixelSize = size;
  style.color = Color{0.7f, 1.0f, 0.7f, 1};
  style.horizontal = TextAlign::Start;
  style.wrap = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Screen y grows upward, so lines count down from the panel's top edge, below a margin of 0.3
    // of the text size.
    const float top = panel.max.y - size * 0.3f - lineHeight * static_cast<float>(i);
    painter.text({{panel.min.x + size * 0.5f, top - lineHeight}, {panel.max.x, top}}, lines_[i], style);
  }
}

}  // namespace dw
