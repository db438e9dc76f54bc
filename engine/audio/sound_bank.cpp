/*
 * Renders the sounds of a book to PCM and hands out pointers to them by name. Each sound has a
 * slot that goes from waiting through rendering to ready, and the atomic change out of waiting
 * decides who makes it: samples(), the worker or the piecewise renderSome(). The lists of slots
 * and names carry no lock, so setBook() stops the worker before it touches them.
 */
#include "engine/audio/sound_bank.h"

#include "engine/audio/synth.h"

namespace dw {

SoundBank::SoundBank(SoundBook book) { setBook(std::move(book)); }

SoundBank::~SoundBank() { stopWorker(); }

void SoundBank::stopWorker() {
  if (!worker_.joinable()) return;
  // The worker looks at the flag between sounds, so the join waits for the one it is making.
  // Clearing it afterwards lets a later worker run.
  stopping_ = true;
  worker_.join();
  stopping_ = false;
}

void SoundBank::setBook(SoundBook book) {
  stopWorker();
  partial_.reset();  // it reads a recipe of the old book
  partialSlot_ = nullptr;
  const SoundBook previous = std::move(book_);  // the old slots point at its recipes until compared
  book_ = std::move(book);
  std::map<std::string, Slot*, std::less<>> before = std::move(byName_);
  byName_.clear();
  // Old slots are kept, not freed, since the mixer may still be reading their samples.
  for (auto& s : slots_) earlier_.push_back(std::move(s));
  slots_.clear();
  for (const SoundRecipe& r : book_.sounds) {
    auto slot = std::make_unique<Slot>();
    slot->recipe = &r;
    if (auto it = before.find(r.name);
        it != before.end() && it->second->state.load() == kReady && *it->second->recipe == r) {
      slot->pcm = std::move(it->second->pcm);  // the same samples: what the mixer reads stays put
      slot->state = kReady;
    }
    byName_.emplace(r.name, slot.get());
    slots_.push_back(std::move(slot));
  }
}

void SoundBank::render(Slot& slot) {
  int expected = kWaiting;
  // One caller wins this exchange and renders; any other waits below until the slot is ready, so
  // samples() can block for a whole render.
  if (slot.state.compare_exchange_strong(expected, kRendering, std::memory_order_acq_rel)) {
    slot.pcm = std::make_unique<const std::vector<float>>(renderSound(*slot.recipe));
    slot.state.store(kReady, std::memory_order_release);
    slot.state.notify_all();
    return;
  }
  while ((expected = slot.state.load(std::memory_order_acquire)) != kReady) slot.state.wait(expected);
}

const std::vector<float>* SoundBank::samples(std::string_view name) {
  const auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  Slot& slot = *it->second;
  if (slot.state.load(std::memory_order_acquire) != kReady) render(slot);
  return slot.pcm.get();
}

bool SoundBank::ready(std::string_view name) const {
  const auto it = byName_.find(name);
  return it != byName_.end() && it->second->state.load(std::memory_order_acquire) == kReady;
}

void SoundBank::renderAll() {
  while (renderNext()) {
  }
}

// A slot being rendered elsewhere is passed over, so false means nothing is left to start, not
// that every sound is ready.
bool SoundBank::renderNext() {
  for (auto& slot : slots_) {
    if (slot->state.load(std::memory_order_acquire) != kWaiting) continue;
    render(*slot);
    return true;
  }
  return false;
}

bool SoundBank::renderSome(std::size_t samples, std::string_view first) {
  // What one sound leaves of the budget goes to the next: 1000 used of 4096 leaves 3096. Spending
  // it all returns true even if that finished the last sound; the next call then returns false.
  while (samples > 0) {
    // A sound made meanwhile in full (asked for by name) is not made twice.
    if (partialSlot_ && partialSlot_->state.load(std::memory_order_acquire) != kWaiting) {
      partial_.reset();
      partialSlot_ = nullptr;
    }
    if (!partialSlot_) {
      const auto named = first.empty() ? byName_.end() : byName_.find(first);
      if (named != byName_.end() && named->second->state.load(std::memory_order_acquire) == kWaiting) {
        partialSlot_ = named->second;
      } else {
        for (auto& slot : slots_) {
          if (slot->state.load(std::memory_order_acquire) != kWaiting) continue;
          partialSlot_ = slot.get();
          break;
        }
      }
      if (!partialSlot_) return false;
      partial_ = std::make_unique<SoundRendering>(*partialSlot_->recipe);
    }
    samples -= partial_->advance(samples);
    if (!partial_->done()) continue;
    // The slot has stayed waiting during the pieces, so a call to samples() between them renders
    // the sound whole instead of waiting for the rest.
    int expected = kWaiting;
    if (partialSlot_->state.compare_exchange_strong(expected, kRendering, std::memory_order_acq_rel)) {
      partialSlot_->pcm = std::make_unique<const std::vector<float>>(partial_->take());
      partialSlot_->state.store(kReady, std::memory_order_release);
      partialSlot_->state.notify_all();
    }
    partial_.reset();
    partialSlot_ = nullptr;
  }
  return true;
}

bool SoundBank::renderInBackground() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return false;
#else
  // A worker that has run through its list is still joinable and counts as started, until
  // setBook() joins it.
  if (worker_.joinable()) return true;
  worker_ = std::thread([this] {
    for (auto& slot : slots_) {
      if (stopping_) return;
      if (slot->state.load(std::memory_order_acquire) == kWaiting) render(*slot);
    }
  });
  return true;
#endif
}

std::uint32_t SoundBank::idOf(std::string_view name) {
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  // Ids start at 1 and setBook() leaves them alone, so a loop started before a recipe change can
  // still be stopped by name.
  const auto id = static_cast<std::uint32_t>(ids_.size() + 1);
  ids_.emplace(std::string(name), id);
  return id;
}

}  // namespace dw
