#pragma once
// Haptics: short vibrations the game asks for. Where the system has a rumble device (a game
// controller's motors or a haptic device) the pulse is felt; in a browser the page's vibration
// call is used. The device is looked for after the first request, in the next frame, so the frame
// that asks never waits for it. A run without one (headless, tests) logs every request to
// "haptics_log.jsonl" in the data folder, one JSON object a line. Switched off, requests do nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/append_file.h"
#include "engine/scene/runtime.h"

namespace dw {

class Files;

/// One vibration asked for.
struct HapticPulse {
  /// Seconds of game time.
  double time = 0;
  /// The moment it marks ("bark", "win"), for reading logs.
  std::string moment;
  /// From 0 (none) to 1 (the strongest the device has).
  float strength = 0;
  int milliseconds = 0;
  /// What asked for it (an object's name).
  std::string source;
};

class Haptics : public Subsystem {
 public:
  /// With `useDevice`, pulses go to the system's rumble device (or the page); otherwise they are logged
  /// to the data folder through `files`.
  Haptics(Files& files, bool useDevice);
  ~Haptics() override;
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  /// Once a frame: opens the device once a pulse has been asked for, and plays what waits for it.
  void run(Runtime& runtime) override;

  /// Asks for a vibration; false when haptics are off.
  bool pulse(std::string_view moment, float strength, int milliseconds, std::string_view source = {});
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  /// Pulses asked for while on (the last few thousand).
  const std::vector<HapticPulse>& log() const { return log_; }
  /// One pulse as a JSON object on one line (the form of haptics_log.jsonl).
  static std::string jsonLine(const HapticPulse& pulse);

 private:
  void openDevice();
  void play(const HapticPulse& pulse);
  void closeDevice();

  Files& files_;
  bool useDevice_;
  bool enabled_ = true;
  double now_ = 0;
  bool deviceTried_ = false;
  std::vector<HapticPulse> waiting_;  // asked for before the device was looked for
  std::vector<HapticPulse> log_;
  AppendFile logFile_;
  bool logTried_ = false;
  // The system's device (unused in a browser, which has the page's call).
  [[maybe_unused]] void* controller_ = nullptr;  // SDL_GameController with rumble
  [[maybe_unused]] void* haptic_ = nullptr;      // SDL_Haptic with rumble, where there is no such controller
  [[maybe_unused]] bool initialised_ = false;
};

}  // namespace dw
