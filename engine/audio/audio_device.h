#pragma once
// AudioDevice: the system's sound output through SDL2. Its callback thread pulls stereo floats from
// the mixer. Failing to open (no sound card, a headless machine) is normal: isOpen() is then false
// and nothing else changes.
#include <cstdint>

namespace dw {

class Mixer;

class AudioDevice {
 public:
  /// Opens the default output at `sampleRate`, stereo floats, mixed by `mixer` (which must outlive it).
  AudioDevice(Mixer& mixer, int sampleRate);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isOpen() const { return device_ != 0; }

 private:
  static void callback(void* user, std::uint8_t* stream, int bytes);
  Mixer& mixer_;
  std::uint32_t device_ = 0;
  bool initialisedAudio_ = false;
};

}  // namespace dw
