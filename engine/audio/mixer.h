#pragma once
// Mixer: a fixed number of effect voices and one music channel with fades, mixed to interleaved stereo
// floats. The game's thread only queues commands (a lock-free ring, never blocking); the audio
// thread takes them at the start of each mix. The PCM a voice plays belongs to the caller and must
// outlive the mixer (the sound bank keeps every rendered sound for the whole run).
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace dw {

/// One sound to start on a voice.
struct VoiceRequest {
  const float* samples = nullptr;
  std::size_t length = 0;
  /// Linear gain, and stereo position from -1 (left) to 1 (right).
  float gain = 1.0f;
  float pan = 0.0f;
  /// Playback rate: 1 as rendered, 1.1 a tenth higher.
  float pitch = 1.0f;
  bool loop = false;
  /// The sound's id (the caller's), so a looped sound can be stopped.
  std::uint32_t soundId = 0;
};

class Mixer {
 public:
  /// Voices mixed at once; a new sound when all are busy takes the voice that has played longest.
  static constexpr int kVoices = 24;

  explicit Mixer(int sampleRate);

  // ---- the game's thread ----
  /// Queues a sound; false when the queue is full (the sound is dropped).
  bool play(const VoiceRequest& request);
  /// Stops every voice playing sound `soundId` (looped sounds), fading out in a few milliseconds.
  bool stopSound(std::uint32_t soundId);
  /// Cross-fades the music channel to a looped track over `fadeSeconds`.
  bool playMusic(const float* samples, std::size_t length, float gain, float fadeSeconds);
  /// Fades the music out over `fadeSeconds`.
  bool stopMusic(float fadeSeconds);
  /// Silences (or restores) the whole output, ramped over a few milliseconds so it never clicks.
  void setMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }
  /// Gains of the effect voices and of the music (0 to 1), taken at the next mix.
  void setEffectsGain(float gain) { effectsGain_.store(gain, std::memory_order_relaxed); }
  void setMusicGain(float gain) { musicGain_.store(gain, std::memory_order_relaxed); }
  float effectsGain() const { return effectsGain_.load(std::memory_order_relaxed); }
  float musicGain() const { return musicGain_.load(std::memory_order_relaxed); }
  /// Holds (or lets go of) every voice and the music sounding now: each fades out in a few
  /// milliseconds and keeps its place, and goes on from there when let go. Sounds started while
  /// held play as usual (the clicks of a pause menu).
  void setHeld(bool held) { held_.store(held, std::memory_order_relaxed); }
  bool held() const { return held_.load(std::memory_order_relaxed); }

  // ---- the audio thread ----
  /// Writes `frames` stereo frames (2 x frames floats, left then right) in [-1, 1].
  void mix(float* stereo, std::size_t frames);
  /// Voices sounding after the last mix (for tests and the debug overlay).
  int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
  /// Stereo frames mixed so far: grows only while an output pulls sound.
  std::uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }
  /// Effect voices started so far.
  std::uint64_t voicesStarted() const { return voicesStarted_.load(std::memory_order_relaxed); }

 private:
  enum class CommandType : std::uint8_t { Play, StopSound, Music, StopMusic };
  struct Command {
    CommandType type = CommandType::Play;
    VoiceRequest request;
    float fadeSeconds = 0;
  };
  struct Voice {
    const float* samples = nullptr;
    std::size_t length = 0;
    double position = 0;
    double step = 1;
    float left = 0, right = 0;
    float fade = 1, fadeStep = 0;  // a stopped voice fades out before it frees
    bool loop = false;
    bool active = false;
    bool held = false;
    float hold = 1;  // the hold's fade: 0 once held still
    std::uint32_t soundId = 0;
    std::uint64_t startedAt = 0;
  };
  struct Track {
    const float* samples = nullptr;
    std::size_t length = 0;
    std::size_t position = 0;
    float gain = 0, level = 0, levelStep = 0, target = 0;
    bool held = false;
    float hold = 1;
  };

  bool push(const Command& command);
  void take(const Command& command);
  void start(const VoiceRequest& request);
  void mixTrack(Track& track, float* stereo, std::size_t frames, float gain, float ramp);
  void takeHold();

  static constexpr std::size_t kQueueSize = 256;
  std::array<Command, kQueueSize> queue_{};
  std::atomic<std::size_t> head_{0};  // written by the game's thread
  std::atomic<std::size_t> tail_{0};  // written by the audio thread
  std::atomic<bool> muted_{false};
  std::atomic<bool> held_{false};
  std::atomic<float> effectsGain_{1.0f};
  std::atomic<float> musicGain_{1.0f};
  std::atomic<int> activeVoices_{0};
  std::atomic<std::uint64_t> framesMixed_{0};
  std::atomic<std::uint64_t> voicesStarted_{0};

  // Audio-thread state.
  int sampleRate_;
  std::array<Voice, kVoices> voices_{};
  std::array<Track, 2> music_{};  // [0] playing, [1] fading out
  float master_ = 1.0f;
  bool holding_ = false;  // the hold last taken from held_
  std::uint64_t started_ = 0;
};

}  // namespace dw
