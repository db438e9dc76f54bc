/*
 * Turns play, stop and music requests into commands on a ring and, in mix(), into stereo samples.
 * A request goes through push() to the queue; the next mix() drains it with take(), which starts a
 * voice or sets a fade, then adds up voices and tracks and applies the mute ramp. The ring and the
 * atomics are shared between threads, while voices, tracks and the master level belong to the
 * mixing thread. The ring relies on one thread pushing and one mixing.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {
constexpr float kRampSeconds = 0.008f;  // mute and stop ramps: short, but long enough not to click
}

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {}

// One slot stays free so that equal indices mean empty: the 256 slots hold 255 commands, and one
// more is refused rather than waited for.
bool Mixer::push(const Command& command) {
  const std::size_t head = head_.load(std::memory_order_relaxed);
  const std::size_t next = (head + 1) % kQueueSize;
  // Acquire pairs with the release in mix(), so a slot is overwritten only after its command was
  // handled.
  if (next == tail_.load(std::memory_order_acquire)) return false;
  queue_[head] = command;
  head_.store(next, std::memory_order_release);
  return true;
}

bool Mixer::play(const VoiceRequest& request) {
  // mix() works with length - 1, which would wrap round for an empty sound.
  if (!request.samples || request.length == 0) return false;
  return push({CommandType::Play, request, 0});
}

bool Mixer::stopSound(std::uint32_t soundId) {
  Command c{CommandType::StopSound, {}, 0};
  c.request.soundId = soundId;
  return push(c);
}

bool Mixer::playMusic(const float* samples, std::size_t length, float gain, float fadeSeconds) {
  Command c{CommandType::Music, {}, fadeSeconds};
  c.request.samples = samples;
  c.request.length = length;
  c.request.gain = gain;
  return push(c);
}

bool Mixer::stopMusic(float fadeSeconds) { return push({CommandType::StopMusic, {}, fadeSeconds}); }

void Mixer::start(const VoiceRequest& r) {
  Voice* chosen = nullptr;
  // The first free voice wins; with none free, the one with the lowest startedAt is cut off at
  // once, without a fade.
  for (Voice& v : voices_) {
    if (!v.active) {
      chosen = &v;
      break;
    }
    if (!chosen || v.startedAt < chosen->startedAt) chosen = &v;
  }
  Voice& v = *chosen;
  const float pan = std::clamp(r.pan, -1.0f, 1.0f);
  // Pan 0 gives 0.785 radians and 0.707 of the gain on each side; pan -1 gives 0, so all of it
  // goes left.
  const float angle = (pan + 1.0f) * 0.785398163f;  // equal power: quarter turn across the field
  v.samples = r.samples;
  v.length = r.length;
  v.position = 0;
  v.step = std::clamp(static_cast<double>(r.pitch), 0.25, 4.0);
  v.left = r.gain * std::cos(angle);
  v.right = r.gain * std::sin(angle);
  v.fade = 1;
  v.fadeStep = 0;
  v.loop = r.loop;
  v.held = false;
  v.hold = 1;
  v.soundId = r.soundId;
  v.active = true;
  v.startedAt = ++started_;
  voicesStarted_.store(started_, std::memory_order_relaxed);
}

void Mixer::take(const Command& c) {
  // At 48000 samples a second the ramp covers 384 samples, so each one moves a fade by 1/384.
  const float ramp = 1.0f / (kRampSeconds * static_cast<float>(sampleRate_));
  switch (c.type) {
    case CommandType::Play: start(c.request); break;
    case CommandType::StopSound:
      for (Voice& v : voices_)
        if (v.active && v.soundId == c.request.soundId) v.fadeStep = -ramp;
      break;
    case CommandType::Music: {
      if (music_[0].samples == c.request.samples) {
        music_[0].target = 1;  // already playing: just make sure it is not fading out
        break;
      }
      // At least one step, so a fade of zero seconds changes over in one sample instead of
      // dividing by zero.
      const float steps = std::max(1.0f, c.fadeSeconds * static_cast<float>(sampleRate_));
      music_[1] = music_[0];
      music_[1].target = 0;
      // The step scales with the present level: a track at 0.5 fading over 96000 samples drops
      // 0.5/96000 each time and reaches 0 at the end.
      music_[1].levelStep = -std::max(music_[1].level, 1e-6f) / steps;
      Track& t = music_[0];
      t = Track{};
      t.samples = c.request.samples;
      t.length = c.request.length;
      t.gain = c.request.gain;
      t.target = 1;
      t.levelStep = 1.0f / steps;
      break;
    }
    case CommandType::StopMusic: {
      const float steps = std::max(1.0f, c.fadeSeconds * static_cast<float>(sampleRate_));
      for (Track& t : music_) {
        t.target = 0;
        t.levelStep = -std::max(t.level, 1e-6f) / steps;
      }
      break;
    }
  }
}

namespace {
// Steps a hold's fade for one sample; false once a held sound is still (nothing to mix or advance).
bool stepHold(bool held, float& hold, float ramp) {
  if (held) {
    hold = std::max(0.0f, hold - ramp);
    return hold > 0;
  }
  if (hold < 1) hold = std::min(1.0f, hold + ramp);
  return true;
}
}  // namespace

void Mixer::takeHold() {
  const bool held = held_.load(std::memory_order_relaxed);
  // Acts only on a change; otherwise every mix during a hold would also catch the sounds started
  // since.
  if (held == holding_) return;
  holding_ = held;
  // Holding takes what sounds now; letting go frees whatever was held.
  for (Voice& v : voices_)
    if (v.active && (!held || !v.held)) v.held = held;
  for (Track& t : music_)
    if (t.samples) t.held = held;
}

void Mixer::mixTrack(Track& t, float* out, std::size_t frames, float gain, float ramp) {
  if (!t.samples) return;
  for (std::size_t i = 0; i < frames; ++i) {
    // Leaving here keeps position and level, so a music fade in progress is suspended along with
    // the sound.
    if (!stepHold(t.held, t.hold, ramp)) break;
    t.level = std::clamp(t.level + t.levelStep, 0.0f, 1.0f);
    if ((t.levelStep > 0 && t.level >= t.target) || (t.levelStep < 0 && t.level <= t.target)) {
      t.level = t.target;
      t.levelStep = 0;
    }
    const float s = t.samples[t.position] * t.gain * t.level * t.hold * gain;
    out[2 * i] += s;
    out[2 * i + 1] += s;
    if (++t.position >= t.length) t.position = 0;
  }
  // A finished fade-out frees the track; one fading in has target 1 and survives a level of 0.
  if (t.level <= 0 && t.target <= 0) t.samples = nullptr;
}

void Mixer::mix(float* out, std::size_t frames) {
  // Before the commands: a sound asked for with the hold (the pause button's click) is not held.
  takeHold();
  for (std::size_t tail = tail_.load(std::memory_order_relaxed); tail != head_.load(std::memory_order_acquire);
       tail = (tail + 1) % kQueueSize) {
    take(queue_[tail]);
    tail_.store((tail + 1) % kQueueSize, std::memory_order_release);
  }
  std::fill(out, out + 2 * frames, 0.0f);
  const float ramp = 1.0f / (kRampSeconds * static_cast<float>(sampleRate_));

  const float effects = std::clamp(effectsGain(), 0.0f, 1.0f);
  int active = 0;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    const double last = static_cast<double>(v.length - 1);
    for (std::size_t i = 0; i < frames; ++i) {
      if (!stepHold(v.held, v.hold, ramp)) break;
      if (v.position > last) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        v.position -= static_cast<double>(v.length);
      }
      // Linear interpolation: at position 10.25 the result is three quarters of sample 10 and one
      // quarter of sample 11.
      const auto at = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      const float a = v.samples[at];
      const float b = at + 1 < v.length ? v.samples[at + 1] : (v.loop ? v.samples[0] : 0.0f);
      float s = (a + (b - a) * frac) * v.hold;
      if (v.fadeStep != 0) {
        v.fade += v.fadeStep;
        if (v.fade <= 0) {
          v.active = false;
          break;
        }
        s *= v.fade;
      }
      out[2 * i] += s * v.left * effects;
      out[2 * i + 1] += s * v.right * effects;
      v.position += v.step;
    }
    if (v.active) ++active;
  }
  const float music = std::clamp(musicGain(), 0.0f, 1.0f);
  for (Track& t : music_) mixTrack(t, out, frames, music, ramp);
  activeVoices_.store(active, std::memory_order_relaxed);
  framesMixed_.fetch_add(frames, std::memory_order_relaxed);

  // Voices and music have advanced above even when muted, so unmuting comes in further on, not
  // where the sound was silenced.
  const float target = muted() ? 0.0f : 1.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    if (master_ != target) master_ = master_ < target ? std::min(target, master_ + ramp) : std::max(target, master_ - ramp);
    // Voices and music together can pass 1: a sum of 1.4 at full master leaves as 1.
    out[2 * i] = std::clamp(out[2 * i] * master_, -1.0f, 1.0f);
    out[2 * i + 1] = std::clamp(out[2 * i + 1] * master_, -1.0f, 1.0f);
  }
}

}  // namespace dw
