// `dogwork autoplay`: the built-in bots play one level or both tracks, headless or in the window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/modes.h"
#include "engine/app/frame_stats.h"
#include "engine/app/window_frames.h"
#include "engine/platform/window.h"
#include "engine/scene/runtime.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// A data folder of its own, removed at the end, for a run that was given none.
class FreshDataFolder {
 public:
  // A uniquely named new folder (mkdtemp): nothing that was there before is removed or reused.
  FreshDataFolder() {
    // mkdtemp writes the chosen name over the six X characters in place, so the pattern has to be
    // a writable string. If it fails, path_ stays empty, and that is what the caller tests.
    std::string pattern = (fs::temp_directory_path() / "dogwork-autoplay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  // Removal takes an error_code, so a file that cannot be deleted does not throw out of the
  // destructor. An empty path_ means no folder was made, so nothing is deleted.
  ~FreshDataFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

// Fills in the data folder, recording path and frame callback, then lets runAutoplay do the
// playing. Returns 2 when the data folder or statistics file cannot be made, 1 when the window
// fails to open, a level is not won or the statistics are not written, else 0.
int runAutoplayMode(AutoplayOptions options, const std::optional<WindowOptions>& window,
                    const std::filesystem::path& recordDir, const FrameOptions& frames) {
  // Declared before the window and the meters, so it is destroyed after them on each way out, and
  // the folder outlasts the run.
  std::optional<FreshDataFolder> fresh;
  if (options.game.dataDir.empty()) {
    fresh.emplace();
    if (fresh->path().empty()) {
      std::fprintf(stderr, "dogwork: cannot make a temporary data folder in %s\n", fs::temp_directory_path().c_str());
      return 2;
    }
    options.game.dataDir = fresh->path();
    options.game.scratchData = true;
  }
  if (!recordDir.empty()) {
    std::error_code ec;
    fs::create_directories(recordDir, ec);
    std::string name = "all";
    if (options.level) name = "level" + std::to_string(*options.level);
    // A scene wins over a level for the name: level 3 gives autoplay-level3.jsonl, while scene
    // dev/Playground gives autoplay-Playground.jsonl.
    if (!options.scene.empty()) name = fs::path(options.scene).filename().string();
    options.record = recordDir / ("autoplay-" + name + ".jsonl");
  }
  std::unique_ptr<Window> win;
  std::unique_ptr<WindowFrames> windowFrames;
  FrameStatsMeter meter;
  FrameStatsFile statsFile;
  std::string error;
  if (window) {
    win = Window::open(*window, &error);
    if (!win) {
      std::fprintf(stderr, "dogwork: %s\n", error.c_str());
      return 1;
    }
    options.game.drawing = true;
    options.game.screenWidth = win->width();
    options.game.screenHeight = win->height();
    windowFrames = std::make_unique<WindowFrames>(*win, frames.uncapped);
    if (!frames.stats.empty() && !windowFrames->openStats(frames.stats, error)) {
      std::fprintf(stderr, "dogwork: %s\n", error.c_str());
      return 2;
    }
    // Real frame times, as a player's window has them.
    WindowFrames* wf = windowFrames.get();
    options.frame = [wf, attached = false](Runtime& rt) mutable -> float {
      // The Runtime is first seen in this callback, so attaching waits for the first call; the
      // mutable flag keeps it to once.
      if (!attached) wf->attach(rt);
      attached = true;
      float dt = 0.0f;
      // A refused frame is not stepped, and -1 is returned in place of a frame time.
      if (!wf->begin(nullptr, dt)) return -1.0f;
      rt.stepOnce(dt);
      wf->end(rt);
      return dt;
    };
  } else if (!frames.stats.empty()) {
    if (!statsFile.open(frames.stats, error)) {
      std::fprintf(stderr, "dogwork: %s\n", error.c_str());
      return 2;
    }
    const float dt = options.dt;
    // The meter and file are captured by reference and live in this function until after
    // runAutoplay; dt is copied.
    options.frame = [&meter, &statsFile, dt, attached = false](Runtime& rt) mutable -> float {
      if (!attached) meter.attach(rt);
      attached = true;
      meter.begin();
      rt.stepOnce(dt);
      meter.stepped(rt);
      meter.end();
      statsFile.write(meter.last());
      return dt;
    };
  }
  const AutoplayReport report = runAutoplay(options);
  std::printf("%s", report.table().c_str());
  if (!report.error.empty()) std::fprintf(stderr, "dogwork: %s\n", report.error.c_str());
  const double speed = report.wallSeconds > 0 ? report.gameSeconds / report.wallSeconds : 0.0;
  std::printf("dogwork: %s: %.1f s of game time in %.2f s (%.0fx real time, %llu frames)\n",
              report.ok ? "every level won" : "autoplay did not win", report.gameSeconds, report.wallSeconds, speed,
              static_cast<unsigned long long>(report.frames));
  if (options.record) std::printf("dogwork: recorded %s\n", options.record->string().c_str());
  const bool statsWritten = windowFrames ? windowFrames->finish(error) : statsFile.close(error);
  if (!statsWritten) {
    std::fprintf(stderr, "dogwork: %s\n", error.c_str());
    return 1;
  }
  return report.ok ? 0 : 1;
}

}  // namespace dw
