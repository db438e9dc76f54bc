#pragma once
// AudioSystem: the game's sound. Game code asks it to play named sounds (recipes of the sounds file),
// placed in stereo by the screen position of what makes them, and to switch the music loop. A frame
// only queues work for the mixer; the device's callback mixes. Without a device (headless runs, CI, a
// machine without sound) it plays silently, renders nothing, and still logs every request; in that
// case the log is also written to "sound_log.jsonl" in the data folder, one JSON object a line.
// While the output is not taking sound (a browser page before the first tap, or hidden) effects are
// logged but not queued, so none bursts out later; the music asked for meanwhile starts with the sound.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/platform/append_file.h"
#include "engine/scene/runtime.h"

namespace dw {

class Files;

/// One request the audio system took, in the order taken.
struct PlayRecord {
  /// Seconds of game time.
  double time = 0;
  /// The sound's name ("" when music stops).
  std::string sound;
  /// What asked for it (a cue's name, an object's name), for reading logs.
  std::string source;
  float volume = 0;
  float pan = 0;
  /// "effect", "music" or "music-stop".
  std::string kind;
  /// Sound was switched off when it was asked for.
  bool muted = false;
  /// The request reached a running output (false without a device, or before a page lets sound start).
  bool heard = false;
};

class AudioSystem : public Subsystem {
 public:
  /// Loads the recipes through `files`; with `openDevice`, opens the system's output in the second
  /// frame (the sounds are made over the frames after).
  AudioSystem(Files& files, bool openDevice, bool startMuted = false);
  /// Loads the recipes through `files` and mixes for `output` (a stand-in in tests; null for none).
  AudioSystem(Files& files, std::unique_ptr<AudioOutput> output, bool startMuted);
  ~AudioSystem() override;

  /// Once a frame: holds the mixer's sounds while the game is paused (Time::paused), makes the next
  /// sound ahead of its use where there is no worker (one a frame, so no frame waits for them all), and starts the music asked for once the output takes sound and the
  /// music's samples are made.
  void run(Runtime& runtime) override;

  /// Makes the sounds not made yet on a worker thread (the system's device does so when it opens);
  /// music asked for meanwhile starts once its samples are made. Without threads, one a frame.
  void makeSoundsInBackground();
  /// Without threads: the host makes the sounds in the time its thread has between frames, calling
  /// makeSoundsFor, and no frame makes one; music asked for meanwhile starts once it is made.
  void makeSoundsWhenIdle() { madeWhenIdle_ = true; }
  /// Makes sounds not made yet for about `milliseconds` (a piece at least; the music waiting to start
  /// first); false once every sound is made.
  bool makeSoundsFor(double milliseconds);
  /// True when sound reaches a device.
  bool hasDevice() const;
  /// True while the output takes sound (requests are then queued for the mixer).
  bool outputRunning() const;
  /// Plays `sound` at `volume` (times the recipe's) and `pan` (-1 left .. 1 right); false for an unknown sound.
  bool play(std::string_view sound, float volume = 1.0f, float pan = 0.0f, std::string_view source = {});
  /// Plays `sound` panned by where `world` appears on the main camera's screen (centre without a camera).
  bool playAt(std::string_view sound, Vec3 world, float volume = 1.0f, std::string_view source = {});
  /// Stops every voice of `sound` (for looped sounds such as an engine hum).
  void stop(std::string_view sound);
  /// Cross-fades to the looped music `sound` over `fadeSeconds`; asking for the music already playing does nothing.
  bool playMusic(std::string_view sound, float fadeSeconds = 1.0f, std::string_view source = {});
  /// Fades the music out.
  void stopMusic(float fadeSeconds = 1.0f, std::string_view source = {});
  /// The music playing ("" for none).
  const std::string& music() const { return music_; }

  /// Takes edited recipes (live reload): later plays use them, changed sounds are made again, and
  /// music whose recipe changed starts again with its new samples.
  void replaceRecipes(SoundBook book);

  /// Switches all sound and music off or on.
  void setMuted(bool muted);
  bool muted() const { return mixer_.muted(); }
  /// The mute state asked for at start-up (the command line's --mute).
  bool startMuted() const { return startMuted_; }

  /// Raised with each request as it is logged (the browser build shows them in the page's console).
  Action<const PlayRecord&> requestTaken;
  /// One request as a JSON object on one line (the form of sound_log.jsonl).
  static std::string jsonLine(const PlayRecord& record);

  /// Requests taken so far (the last few thousand).
  const std::vector<PlayRecord>& log() const { return log_; }
  /// Names of the effects logged, in order (for tests).
  std::vector<std::string> playedSounds() const;
  SoundBank& bank() { return bank_; }
  Mixer& mixer() { return mixer_; }
  /// Problems of the recipes file when it was loaded.
  const std::vector<std::string>& recipeErrors() const { return recipeErrors_; }

  /// Pan in [-1, 1] of a screen x coordinate on a screen `width` pixels wide.
  static float panOfScreenX(float x, float width);

 private:
  void record(PlayRecord record);
  float jitter(float amount);
  // Loads the recipes; opens the log file when there is no output and none is to be looked for.
  void start(Files& files);
  // Opens the system's output; without one, sound is logged to the data folder from then on.
  void openDevice();
  void openLogFile(Files& files);
  // Starts the music asked for when its samples are made.
  void startWaitingMusic();

  SoundBank bank_;
  Mixer mixer_;
  std::unique_ptr<AudioOutput> output_;
  Files* files_ = nullptr;
  bool deviceWanted_ = false;  // the system's output is still to be opened
  int framesRun_ = 0;
  bool outputWasRunning_ = false;
  bool allMade_ = false;  // every sound of the bank rendered
  bool madeInBackground_ = false;  // the bank renders on its worker thread
  bool madeWhenIdle_ = false;      // the host renders them between frames (makeSoundsFor)
  bool musicWaiting_ = false;  // music_ is to start once its samples are made
  float musicFade_ = 1.0f;
  std::vector<std::string> recipeErrors_;
  std::vector<PlayRecord> log_;
  AppendFile logFile_;
  std::string music_;
  bool startMuted_ = false;
  std::uint32_t random_ = 0x9e3779b9u;  // its own numbers: playing a sound never shifts the game's
};

}  // namespace dw
