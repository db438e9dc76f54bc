#pragma once
// Autoplay: the built-in bots play the game the way a player does, from the dog choice through the
// levels, tapping the start, next and retry buttons they see, and report each level's result.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/game_runtime.h"

namespace dw {

/// What to play.
struct AutoplayOptions {
  /// The game to play (assets, data folder, screen, seed; "level" and "scene" are set from below).
  GameOptions game;
  /// Play this one level (stored as "LevelNum" before the start) ...
  std::optional<int> level;
  /// ... or this level template opened by path ...
  std::string scene;
  /// ... or, when neither, both tracks from the dog choice as a new player would.
  /// Seconds of game time per frame.
  float dt = 1.0f / 60.0f;
  /// Attempts a bot has at its level before it is stuck.
  int maxTries = 3;
  /// Game seconds an attempt may take before the bot is stuck.
  double attemptSeconds = 120.0;
  /// Writes the scene dump here at the end.
  std::optional<std::filesystem::path> dumpScene;
  /// Writes a recording of the session to this file.
  std::optional<std::filesystem::path> record;
  /// Runs and shows one frame (a window), returning the frame time it ran, below 0 to stop the run.
  /// None: frames of `dt` headless.
  std::function<float(Runtime&)> frame;
};

/// One level's result.
struct LevelResult {
  /// "Level3", "Prototype", or "Level13" for the dog choice.
  std::string level;
  bool won = false;
  /// Game seconds from the level's first showing to its winner panel (or to giving up).
  double gameTime = 0;
  int tries = 0;
  /// Where the bot got stuck, when it did not win.
  std::string stuck;
};

/// What an autoplay run did.
struct AutoplayReport {
  std::vector<LevelResult> levels;
  /// Every level asked for was won.
  bool ok = false;
  /// Why the run stopped early, if it did.
  std::string error;
  double gameSeconds = 0;
  double wallSeconds = 0;
  std::uint64_t frames = 0;

  /// The results as a table: level, result, game time, tries (and where a bot got stuck).
  std::string table() const;
};

/// Plays as `options` ask.
AutoplayReport runAutoplay(const AutoplayOptions& options);

}  // namespace dw
