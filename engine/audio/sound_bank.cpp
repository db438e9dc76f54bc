#include "engine/audio/sound_bank.h"

#include "engine/audio/synth.h"

namespace dw {

const std::vector<float>* SoundBank::samples(std::string_view name) {
  if (auto it = rendered_.find(name); it != rendered_.end()) return it->second.get();
  const SoundRecipe* r = book_.find(name);
  if (!r) return nullptr;
  auto pcm = std::make_unique<const std::vector<float>>(renderSound(*r));
  const auto* raw = pcm.get();
  rendered_.emplace(std::string(name), std::move(pcm));
  return raw;
}

void SoundBank::renderAll() {
  for (const auto& r : book_.sounds) samples(r.name);
}

std::uint32_t SoundBank::idOf(std::string_view name) {
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(ids_.size() + 1);
  ids_.emplace(std::string(name), id);
  return id;
}

}  // namespace dw
