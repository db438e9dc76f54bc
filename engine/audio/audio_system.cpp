#include "engine/audio/audio_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"

namespace dw {

namespace {
constexpr std::size_t kLogLimit = 4096;
}

AudioSystem::AudioSystem(Files& files, std::unique_ptr<AudioOutput> output, bool startMuted)
    : mixer_(kAudioSampleRate), output_(std::move(output)), startMuted_(startMuted) {
  start(files);
}

AudioSystem::AudioSystem(Files& files, bool openDevice, bool startMuted)
    : mixer_(kAudioSampleRate), files_(&files), deviceWanted_(openDevice), startMuted_(startMuted) {
  start(files);
}

void AudioSystem::openDevice() {
  deviceWanted_ = false;
  auto device = std::make_unique<AudioDevice>(mixer_, kAudioSampleRate);
  if (device->isOpen()) {
    output_ = std::move(device);
    makeSoundsInBackground();
    return;
  }
  openLogFile(*files_);
}

void AudioSystem::openLogFile(Files& files) {
  const auto path = files.dataPath("sound_log.jsonl");
  if (!files.createDirectories(path.parent_path())) return;
  logFile_ = files.openAppend(path);
  // Requests taken before the device was tried are written too, so the file holds the whole run.
  if (logFile_.isOpen())
    for (const PlayRecord& r : log_) logFile_.append(jsonLine(r) + "\n");
}

void AudioSystem::start(Files& files) {
  mixer_.setMuted(startMuted_);
  if (auto text = files.readAssetText(SoundBank::kRecipesPath)) {
    bank_.setBook(parseSoundBook(*text, SoundBank::kRecipesPath, recipeErrors_));
    for (const auto& e : recipeErrors_) log::warn("{}", e);
  } else {
    log::warn("sound: {} is missing; the game is silent", SoundBank::kRecipesPath);
  }
  if (!output_ && !deviceWanted_) openLogFile(files);
}

AudioSystem::~AudioSystem() {
  output_.reset();  // the callback thread stops before the mixer and the samples go
}

bool AudioSystem::hasDevice() const { return output_ != nullptr; }

bool AudioSystem::outputRunning() const { return output_ && output_->running(); }

void AudioSystem::run(Runtime& runtime) {
  // A paused game holds what sounds, and it goes on from there when the game does.
  mixer_.setHeld(runtime.time().paused);
  // The device opens in the second frame: looking for one can take tens of milliseconds (longer on
  // a machine without sound, where every driver is tried), and the first picture should not wait.
  if (deviceWanted_ && ++framesRun_ >= 2) openDevice();
  if (output_ && !allMade_ && !madeInBackground_ && !madeWhenIdle_) allMade_ = !bank_.renderNext();
  const bool running = outputRunning();
  if (running && !outputWasRunning_) {
    // Whatever the music did while nothing was heard, the output now starts with the current track.
    if (music_.empty()) {
      mixer_.stopMusic(0.3f);
    } else {
      musicFade_ = 1.0f;
      musicWaiting_ = true;
    }
  }
  if (running) startWaitingMusic();
  outputWasRunning_ = running;
}

void AudioSystem::makeSoundsInBackground() { madeInBackground_ = bank_.renderInBackground(); }

bool AudioSystem::makeSoundsFor(double milliseconds) {
  // Pieces of about a tenth of a second of one layer: small enough to stop near the time given.
  constexpr std::size_t kPiece = 4096;
  if (!output_ && !deviceWanted_) return false;  // nothing will be heard
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(milliseconds);
  const std::string_view first = musicWaiting_ ? std::string_view(music_) : std::string_view();
  do {
    if (!bank_.renderSome(kPiece, first)) {
      allMade_ = true;
      return false;
    }
  } while (std::chrono::steady_clock::now() < end);
  return true;
}

void AudioSystem::startWaitingMusic() {
  // Music starts once its samples are made: a loop takes tens of milliseconds to make on the worker,
  // and no frame waits for it.
  if (!musicWaiting_ || music_.empty() || ((madeInBackground_ || madeWhenIdle_) && !bank_.ready(music_))) return;
  musicWaiting_ = false;
  if (const std::vector<float>* pcm = bank_.samples(music_))
    mixer_.playMusic(pcm->data(), pcm->size(), bank_.recipe(music_)->volume, musicFade_);
}

float AudioSystem::jitter(float amount) {
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  const float u = static_cast<float>(random_ & 0xffffffu) / 16777215.0f;  // [0, 1]
  return 1.0f + amount * (2.0f * u - 1.0f);
}

bool AudioSystem::play(std::string_view sound, float volume, float pan, std::string_view source) {
  const SoundRecipe* r = bank_.recipe(sound);
  if (!r) {
    log::warn("sound: no sound named \"{}\"", sound);
    return false;
  }
  const float gain = std::clamp(volume, 0.0f, 2.0f) * r->volume;
  const bool heard = outputRunning();
  record({0, std::string(sound), std::string(source), gain, pan, "effect", muted(), heard});
  if (!heard) return true;
  const std::vector<float>* pcm = bank_.samples(sound);
  VoiceRequest req;
  req.samples = pcm->data();
  req.length = pcm->size();
  req.gain = gain;
  req.pan = pan;
  req.pitch = jitter(r->pitchJitter);
  req.loop = r->loop;
  req.soundId = bank_.idOf(sound);
  mixer_.play(req);
  return true;
}

float AudioSystem::panOfScreenX(float x, float width) {
  if (!(width > 0) || !std::isfinite(x)) return 0.0f;
  // Edges of the screen sit well inside the stereo field: a portrait screen is narrow.
  return std::clamp((x / width) * 2.0f - 1.0f, -1.0f, 1.0f) * 0.7f;
}

bool AudioSystem::playAt(std::string_view sound, Vec3 world, float volume, std::string_view source) {
  float pan = 0.0f;
  if (Runtime::hasCurrent()) {
    if (Camera* cam = Camera::main()) {
      const Vec3 screen = cam->worldToScreen(world);
      if (screen.z > 0) pan = panOfScreenX(screen.x, screen::width());
    }
  }
  return play(sound, volume, pan, source);
}

void AudioSystem::stop(std::string_view sound) {
  // Queued even while nothing is heard: a looped sound from before a pause must not come back.
  if (output_ && bank_.recipe(sound)) mixer_.stopSound(bank_.idOf(sound));
}

bool AudioSystem::playMusic(std::string_view sound, float fadeSeconds, std::string_view source) {
  if (music_ == sound) return true;
  const SoundRecipe* r = bank_.recipe(sound);
  if (!r) {
    log::warn("sound: no music named \"{}\"", sound);
    return false;
  }
  music_ = std::string(sound);
  const bool heard = outputRunning();
  record({0, music_, std::string(source), r->volume, 0, "music", muted(), heard});
  if (!heard) return true;  // run() fades it in with the output
  musicFade_ = fadeSeconds;
  musicWaiting_ = true;
  startWaitingMusic();  // now if its samples are made, else from run() once they are
  return true;
}

void AudioSystem::stopMusic(float fadeSeconds, std::string_view source) {
  if (music_.empty()) return;
  music_.clear();
  musicWaiting_ = false;
  const bool heard = outputRunning();
  record({0, "", std::string(source), 0, 0, "music-stop", muted(), heard});
  if (heard) mixer_.stopMusic(fadeSeconds);
}

void AudioSystem::replaceRecipes(SoundBook book) {
  const SoundRecipe* oldMusic = music_.empty() ? nullptr : bank_.recipe(music_);
  const bool musicChanged = oldMusic && !(book.find(music_) && *book.find(music_) == *oldMusic);
  bank_.setBook(std::move(book));  // stops the worker; what it had made is kept
  recipeErrors_.clear();
  allMade_ = false;
  if (madeInBackground_) madeInBackground_ = bank_.renderInBackground();
  if (musicChanged && outputRunning()) {
    musicFade_ = 0.3f;
    musicWaiting_ = true;
    startWaitingMusic();
  }
}

void AudioSystem::setMuted(bool muted) { mixer_.setMuted(muted); }

std::vector<std::string> AudioSystem::playedSounds() const {
  std::vector<std::string> names;
  for (const auto& r : log_)
    if (r.kind == "effect") names.push_back(r.sound);
  return names;
}

std::string AudioSystem::jsonLine(const PlayRecord& r) {
  const nlohmann::json line = {{"time", r.time},     {"kind", r.kind}, {"sound", r.sound}, {"source", r.source},
                               {"volume", r.volume}, {"pan", r.pan},   {"muted", r.muted}, {"heard", r.heard}};
  return line.dump();
}

void AudioSystem::record(PlayRecord r) {
  r.time = Runtime::hasCurrent() ? Runtime::current().time().time : 0.0;
  if (logFile_.isOpen()) logFile_.append(jsonLine(r) + "\n");
  if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
  log_.push_back(std::move(r));
  requestTaken.invoke(log_.back());
}

}  // namespace dw
