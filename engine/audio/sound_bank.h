#pragma once
// SoundBank: the recipes of the sounds file and their rendered PCM. A sound is rendered the first time
// it is asked for (or ahead of time by renderAll or renderNext, when a device opens) and kept for the
// whole run, so the mixer can read it without copies or locks.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_recipe.h"

namespace dw {

class SoundBank {
 public:
  /// Resource path of the recipes file.
  static constexpr const char* kRecipesPath = "audio/sounds.json";

  /// An empty bank.
  SoundBank() = default;
  /// A bank with these recipes.
  explicit SoundBank(SoundBook book) : book_(std::move(book)) {}

  /// Replaces the recipes (dropping nothing already rendered: the mixer may still be playing it).
  void setBook(SoundBook book) {
    book_ = std::move(book);
    nextToRender_ = 0;
  }
  const SoundBook& book() const { return book_; }
  /// The recipe of `name`, or nullptr.
  const SoundRecipe* recipe(std::string_view name) const { return book_.find(name); }
  /// Rendered samples of `name` (rendering them now if needed), or nullptr for an unknown sound.
  const std::vector<float>* samples(std::string_view name);
  /// Renders every sound not rendered yet.
  void renderAll();
  /// Renders the next sound (in the file's order) not rendered yet; false when none is left.
  bool renderNext();
  /// A small id per sound name (1, 2, ...), the same for the whole run.
  std::uint32_t idOf(std::string_view name);

 private:
  SoundBook book_;
  std::map<std::string, std::unique_ptr<const std::vector<float>>, std::less<>> rendered_;
  std::map<std::string, std::uint32_t, std::less<>> ids_;
  std::size_t nextToRender_ = 0;  // sounds before this index are rendered
};

}  // namespace dw
