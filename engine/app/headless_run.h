#pragma once
// A headless run: the game without a window at a fixed frame time, driven by an input script, until
// a time, an object becoming active, or a timeout; then an optional scene dump.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/app/game_runtime.h"

namespace dw {

/// What a headless run does.
struct HeadlessOptions {
  GameOptions game;
  /// Seconds of game time per frame.
  float dt = 1.0f / 60.0f;
  /// JSON Lines input script; none: no input.
  std::optional<std::filesystem::path> script;
  /// Seed of a random input storm played instead of a script (see MonkeyInput).
  std::optional<std::uint64_t> monkey;
  /// End after this much run time (frames x dt, as the script's times; game time unless the game
  /// pauses on the way; exit 0).
  std::optional<double> seconds;
  /// End in the first frame in which an object of this name (or path) is active (exit 0).
  std::optional<std::string> untilActive;
  /// Give up after this much run time (frames x dt, counted while the game is paused too; exit 3).
  /// None: 600 s, or --seconds + 60 s when that is longer.
  std::optional<double> timeout;
  /// Where to write the scene dump at the end.
  std::optional<std::filesystem::path> dumpScene;
  /// Saves the last frame as a PNG here (the game draws; the caller provides the GL context).
  std::optional<std::filesystem::path> screenshot;
  /// Writes a recording of the session to this file (see session_recording.h).
  std::optional<std::filesystem::path> record;
  /// Plays this recording back frame by frame instead of a script: its seed, screen, level, scene,
  /// store and frame times; the run ends after its last frame.
  std::optional<std::filesystem::path> replay;
  /// Writes every frame's figures to this file (see FrameStatsFile).
  std::optional<std::filesystem::path> stats;
  /// Template to start instead of "Main".
  std::string mainTemplate = "Main";
};

/// Exit status of a run that could not write one of its files (a recording, a picture, a dump).
constexpr int kExitWriteFailed = 5;

/// How a headless run ended.
struct HeadlessResult {
  /// 0: ended as asked; 2: bad script, missing file or target, broken main template; 3: timeout;
  /// 4: a replayed frame did not end in the scene state its recording holds; 5: a file could not be
  /// written; 128 + N: stopped by signal N (SIGINT, SIGTERM).
  int exitCode = 0;
  /// One or more lines saying how it ended (an error when exitCode != 0).
  std::string message;
  /// Frames run.
  std::uint64_t frames = 0;
};

/// Runs the game headless as `options` ask.
HeadlessResult runHeadless(const HeadlessOptions& options);

/// A seed for a run that records but was given none: from the system's random source.
std::uint32_t freshSeed();

}  // namespace dw
