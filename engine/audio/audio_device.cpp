#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace dw {

namespace {
#ifdef __EMSCRIPTEN__
// The page's thread mixes between frames: a longer buffer (about 43 ms) rides out a slow frame.
constexpr int kBufferFrames = 2048;

// SDL keeps its Web Audio context in Module.SDL2; the page marks a resume it asked for on a gesture
// (dwAudioStartingUntil), so the tap that starts sound is heard too.
EM_JS(int, dw_audio_context_running, (), {
  var sdl = Module['SDL2'];
  var context = sdl && sdl.audioContext;
  if (!context) return 0;
  if (context.state === 'running') return 1;
  return context.state === 'suspended' && performance.now() < (Module['dwAudioStartingUntil'] || 0) ? 1 : 0;
});
#else
constexpr int kBufferFrames = 512;  // about 12 ms: short enough for a bark to follow the key press
#endif
}  // namespace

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
  want.samples = kBufferFrames;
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

bool AudioDevice::running() const {
#ifdef __EMSCRIPTEN__
  return device_ != 0 && dw_audio_context_running() != 0;
#else
  return device_ != 0;
#endif
}

void AudioDevice::callback(void* user, std::uint8_t* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(user);
  self->mixer_.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace dw
