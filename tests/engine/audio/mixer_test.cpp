// The mixer, driven directly as the audio thread would: voices, pan, pitch, stealing, music fades, mute.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dw {
namespace {

constexpr int kRate = 44100;

struct MixerFixture : ::testing::Test {
  Mixer mixer{kRate};
  std::vector<float> tone = std::vector<float>(kRate, 0.5f);  // one second of a constant level
  std::vector<float> out;

  // Mixes `frames` and returns the peak of the left and right channels.
  std::pair<float, float> mix(std::size_t frames) {
    out.assign(2 * frames, 0.0f);
    mixer.mix(out.data(), frames);
    float l = 0, r = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      l = std::max(l, std::fabs(out[2 * i]));
      r = std::max(r, std::fabs(out[2 * i + 1]));
    }
    return {l, r};
  }
  VoiceRequest request(float pan = 0, bool loop = false) {
    VoiceRequest v;
    v.samples = tone.data();
    v.length = tone.size();
    v.pan = pan;
    v.loop = loop;
    v.soundId = 7;
    return v;
  }
};

TEST_F(MixerFixture, PanPlacesTheSoundBetweenTheChannels) {
  const struct {
    float pan;
    float left, right;
  } cases[] = {{-1, 0.5f, 0.0f}, {0, 0.3536f, 0.3536f}, {1, 0.0f, 0.5f}};
  for (const auto& c : cases) {
    Mixer fresh(kRate);
    VoiceRequest v = request(c.pan);
    ASSERT_TRUE(fresh.play(v));
    std::vector<float> buf(2 * 64);
    fresh.mix(buf.data(), 64);
    EXPECT_NEAR(buf[2 * 10], c.left, 1e-3f) << c.pan;
    EXPECT_NEAR(buf[2 * 10 + 1], c.right, 1e-3f) << c.pan;
  }
}

TEST_F(MixerFixture, ASoundEndsAfterItsLengthAndAFasterPitchEndsSooner) {
  VoiceRequest v = request();
  v.pitch = 2.0f;
  mixer.play(v);
  mix(kRate / 2 - 10);
  EXPECT_EQ(mixer.activeVoices(), 1);
  mix(20);
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_EQ(mix(100).first, 0.0f);
}

TEST_F(MixerFixture, AFullMixerGivesTheNewSoundTheOldestVoice) {
  for (int i = 0; i < Mixer::kVoices + 3; ++i) mixer.play(request(0, true));
  mix(16);
  EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
}

TEST_F(MixerFixture, StoppingALoopedSoundFadesItOutWithoutAClick) {
  mixer.play(request(0, true));
  mix(kRate + 100);  // past the end: the loop goes on
  EXPECT_EQ(mixer.activeVoices(), 1);
  mixer.stopSound(7);
  mix(kRate / 50);
  EXPECT_EQ(mixer.activeVoices(), 0);
  // Fading: no sample jumps by more than a small step.
  for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LT(std::fabs(out[i] - out[i - 2]), 0.01f);
}

TEST_F(MixerFixture, MusicFadesInCrossFadesAndFadesOut) {
  std::vector<float> other(kRate, -0.25f);
  mixer.playMusic(tone.data(), tone.size(), 1.0f, 0.5f);
  EXPECT_LT(mix(kRate / 10).first, 0.15f);  // a fifth of the way in
  mix(kRate / 2);
  EXPECT_NEAR(out[out.size() - 2], 0.5f, 1e-3f);
  mixer.playMusic(other.data(), other.size(), 1.0f, 0.25f);
  mix(kRate / 2);
  EXPECT_NEAR(out[out.size() - 2], -0.25f, 1e-3f);  // only the new track is left
  mixer.stopMusic(0.1f);
  mix(kRate / 5);
  EXPECT_EQ(out[out.size() - 2], 0.0f);
}

TEST_F(MixerFixture, MuteSilencesEverythingAndUnmuteBringsItBack) {
  mixer.play(request(0, true));
  mixer.playMusic(tone.data(), tone.size(), 1.0f, 0.0f);
  mix(256);
  mixer.setMuted(true);
  mix(kRate / 50);  // the ramp down
  EXPECT_EQ(mix(512).first, 0.0f);
  EXPECT_EQ(mixer.activeVoices(), 1);  // still playing, just not heard
  mixer.setMuted(false);
  mix(kRate / 50);
  EXPECT_GT(mix(512).first, 0.5f);
}

TEST_F(MixerFixture, MusicAndEffectsGainsScaleOnlyTheirOwnPart) {
  // A centred voice of 0.5 gives 0.3536 a channel; music of 0.5 gives 0.5 on both.
  const struct {
    float effects, music;
    bool withVoice, withMusic;
    float peak;
  } cases[] = {
      {0.5f, 1.0f, true, false, 0.1768f}, {0.0f, 1.0f, true, false, 0.0f},   {1.0f, 0.5f, false, true, 0.25f},
      {1.0f, 0.0f, false, true, 0.0f},    {0.0f, 1.0f, true, true, 0.5f},    {1.0f, 0.0f, true, true, 0.3536f},
  };
  for (const auto& c : cases) {
    Mixer fresh(kRate);
    fresh.setEffectsGain(c.effects);
    fresh.setMusicGain(c.music);
    if (c.withVoice) fresh.play(request(0, true));
    if (c.withMusic) fresh.playMusic(tone.data(), tone.size(), 1.0f, 0.0f);
    std::vector<float> buf(2 * 256);
    fresh.mix(buf.data(), 256);
    EXPECT_NEAR(buf[2 * 200], c.peak, 1e-3f) << "effects " << c.effects << " music " << c.music;
  }
}

TEST_F(MixerFixture, AHoldStillsWhatSoundsKeepingItsPlaceAndNewSoundsPlayThrough) {
  mixer.play(request());  // one second, not looped
  mixer.playMusic(tone.data(), tone.size(), 1.0f, 0.0f);
  mix(kRate / 2);
  mixer.setHeld(true);
  mix(kRate / 50);  // the fade down
  for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LT(std::fabs(out[i] - out[i - 2]), 0.01f);
  EXPECT_EQ(mix(2 * kRate).first, 0.0f);  // longer than what was left of the sound
  EXPECT_EQ(mixer.activeVoices(), 1);
  // A sound started during the hold is heard (a menu's click); the held ones stay still.
  std::vector<float> click(64, 0.25f);
  VoiceRequest c = request();
  c.samples = click.data();
  c.length = click.size();
  mixer.play(c);
  EXPECT_NEAR(mix(32).first, 0.1768f, 1e-3f);
  mix(64);
  mixer.setHeld(false);
  mix(kRate / 50);
  // The voice (0.3536) and the music (0.5) are back, and the voice ends when the rest of its
  // second has played, not earlier.
  EXPECT_NEAR(mix(256).first, 0.8536f, 1e-3f);
  mix(kRate / 2 - kRate / 50 - 1024);
  EXPECT_EQ(mixer.activeVoices(), 1);
  mix(2048);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(MixerFixture, TheOutputNeverLeavesTheUnitRange) {
  for (int i = 0; i < 8; ++i) mixer.play(request(-1));
  EXPECT_LE(mix(512).first, 1.0f);
}

}  // namespace
}  // namespace dw
