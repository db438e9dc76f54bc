#pragma once
// AudioDevice: the system's sound output through SDL2. On the desktop its callback thread pulls stereo
// floats from the mixer; in a browser SDL plays through Web Audio and the callback runs on the page's
// thread, but only once the page lets sound start (web/page.js resumes the audio context on the first
// tap, click or key). Failing to open (no sound card, a headless machine) is normal: isOpen() is then
// false and nothing else changes.
#include <cstdint>

#include "engine/audio/audio_output.h"

namespace dw {

class Mixer;

class AudioDevice : public AudioOutput {
 public:
  /// Opens the default output at `sampleRate`, stereo floats, mixed by `mixer` (which must outlive it).
  AudioDevice(Mixer& mixer, int sampleRate);
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isOpen() const { return device_ != 0; }
  /// Open and playing; in a browser, also allowed to play by the page (its audio context running).
  bool running() const override;

 private:
  static void callback(void* user, std::uint8_t* stream, int bytes);
  Mixer& mixer_;
  std::uint32_t device_ = 0;
  bool initialisedAudio_ = false;
};

}  // namespace dw
