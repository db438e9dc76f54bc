#pragma once
// The modes of the dogwork program, each returning the process exit code. Kept apart from the
// command-line parser: window headers may pull in Xlib, whose macros break the parser's header.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/headless_run.h"
#include "engine/platform/window.h"
#include "engine/render/colour_vision.h"
#include "game/autoplay/autoplay.h"

namespace dw {

/// How a window paces and measures its frames.
struct FrameOptions {
  /// No frame cap: draw as fast as the driver allows (for measuring).
  bool uncapped = false;
  /// Non-empty: every frame's figures are written to this file (see FrameStatsFile).
  std::filesystem::path stats;
};

/// Opens the game window and plays until it is closed.
/// `record` non-empty: the session is recorded to that file.
int runWindow(const GameOptions& options, const WindowOptions& window, const std::filesystem::path& record = {},
              const FrameOptions& frames = {});
/// Runs headless and prints how the run ended.
int runHeadlessMode(const HeadlessOptions& options);
/// Runs headless in an offscreen GL context and saves the last frame as a PNG; with `vision`, the
/// picture as a player with that colour blindness sees it.
int runShot(const HeadlessOptions& options, std::optional<ColourVision> vision = std::nullopt);
/// The bots play (headless, or in the window); prints a table of the levels and exits 1 when one
/// was not won. `recordDir` non-empty: a recording of the session is written there.
/// `window`: play in a window of that size. `frames`: the window's cap and the statistics file (both modes).
int runAutoplayMode(AutoplayOptions options, const std::optional<WindowOptions>& window,
                    const std::filesystem::path& recordDir, const FrameOptions& frames = {});
/// Reads control lines from stdin and writes a state line per frame to stdout (see docs/control.md).
int runControlMode(const HeadlessOptions& options);
/// Prints the progress store, "key=value" a line, sorted by key.
int printPrefs(const std::filesystem::path& dataDir);
/// Validates every file under the assets folder; 1 when any has a problem, listing them all.
int checkAssets(const std::filesystem::path& assetsDir);
/// Renders the recipes of the sounds file (all, or those in `names`) to NAME.wav files in `outDir`;
/// 1 when the sounds file has problems, 2 for an unknown name, 5 for a file that cannot be written.
int writeSounds(const std::filesystem::path& assetsDir, const std::filesystem::path& outDir,
                const std::vector<std::string>& names);

}  // namespace dw
