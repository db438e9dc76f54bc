#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace dw {

AudioDevice::AudioDevice(Mixer& mixer, int sampleRate) : mixer_(mixer) {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::info("sound: no audio output ({}); playing silently", SDL_GetError());
      return;
    }
    initialisedAudio_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: short enough for a bark to follow the key press
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    log::info("sound: no audio output ({}); playing silently", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::callback(void* user, std::uint8_t* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(user);
  self->mixer_.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace dw
