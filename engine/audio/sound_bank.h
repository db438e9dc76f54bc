#pragma once
// SoundBank: the recipes of the sounds file and their rendered PCM. A sound is rendered the first time
// it is asked for, or ahead of time: on a worker thread once a device opens (renderInBackground), or
// where there are no threads, one a frame (renderNext) or in pieces in the time between frames
// (renderSome). Rendered samples are kept for the whole run, so
// the mixer can read them without copies or locks.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/sound_recipe.h"
#include "engine/audio/synth.h"

namespace dw {

class SoundBank {
 public:
  /// Resource path of the recipes file.
  static constexpr const char* kRecipesPath = "audio/sounds.json";

  /// An empty bank.
  SoundBank() = default;
  /// A bank with these recipes.
  explicit SoundBank(SoundBook book);
  /// Stops the worker after the sound it is making.
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  /// Replaces the recipes. A sound whose recipe is the same keeps its rendered samples; a changed one
  /// is rendered again when next needed (the old samples stay, as the mixer may still be playing them).
  void setBook(SoundBook book);
  const SoundBook& book() const { return book_; }
  /// The recipe of `name`, or nullptr.
  const SoundRecipe* recipe(std::string_view name) const { return book_.find(name); }
  /// Rendered samples of `name` (rendering them now, or waiting for the worker making them), or
  /// nullptr for an unknown sound.
  const std::vector<float>* samples(std::string_view name);
  /// True when `name` is rendered, so samples() returns at once.
  bool ready(std::string_view name) const;
  /// Renders every sound not rendered yet.
  void renderAll();
  /// Renders the next sound (in the file's order) not rendered yet; false when none is left.
  bool renderNext();
  /// Renders up to `samples` samples of the sounds not rendered yet: `first` before the others when
  /// it is one of them, then the file's order; a sound longer than that goes on in the next call.
  /// False when none is left.
  bool renderSome(std::size_t samples, std::string_view first = {});
  /// Starts rendering every sound not rendered yet on a worker thread, in the file's order; false
  /// where there are no threads (the browser build), where renderNext does the work a frame at a time.
  bool renderInBackground();
  /// A small id per sound name (1, 2, ...), the same for the whole run.
  std::uint32_t idOf(std::string_view name);

 private:
  enum State : int { kWaiting, kRendering, kReady };
  struct Slot {
    const SoundRecipe* recipe = nullptr;
    std::atomic<int> state{kWaiting};
    std::unique_ptr<const std::vector<float>> pcm;
  };
  // Renders the slot unless another thread is already at it, in which case waits for that.
  static void render(Slot& slot);
  void stopWorker();

  SoundBook book_;
  std::vector<std::unique_ptr<Slot>> slots_;  // the book's order
  std::map<std::string, Slot*, std::less<>> byName_;
  std::vector<std::unique_ptr<Slot>> earlier_;  // slots of a replaced book, still read by the mixer
  std::map<std::string, std::uint32_t, std::less<>> ids_;
  std::unique_ptr<SoundRendering> partial_;  // renderSome's sound in the making
  Slot* partialSlot_ = nullptr;
  std::thread worker_;
  std::atomic<bool> stopping_{false};
};

}  // namespace dw
