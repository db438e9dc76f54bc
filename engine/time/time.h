#pragma once
// Game time of the current frame.
#include <cstdint>

namespace dw {

/// Frame time, fixed step and time scale. Owned by the runtime; read by components through it.
struct Time {
  /// Scaled seconds since the last frame (0 while the time scale is 0).
  float deltaTime = 0.0f;
  /// Real seconds since the last frame, before scaling.
  float unscaledDeltaTime = 0.0f;
  /// Seconds per physics step.
  float fixedDeltaTime = 0.02f;
  /// Multiplies frame time; 0 stops game time, scheduled steps and tweens.
  float timeScale = 1.0f;
  /// The game is paused (a pause menu): frames run with no game time whatever the time scale, and
  /// subsystems that play on by themselves (sound) hold. Input, the UI and components' updates go on.
  bool paused = false;
  /// Scaled seconds since the run started.
  double time = 0.0;
  /// Real seconds since the run started, paused frames included (input scripts run on it).
  double unscaledTime = 0.0;
  /// Game time of the current physics step.
  double fixedTime = 0.0;
  /// Frames begun so far (the first frame is 1).
  std::uint64_t frameCount = 0;
  /// True while fixed steps run (deltaTime then reads the fixed step).
  bool inFixedStep = false;
};

}  // namespace dw
