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
  while (renderNext()) {
  }
}

bool SoundBank::renderNext() {
  while (nextToRender_ < book_.sounds.size()) {
    const std::string& name = book_.sounds[nextToRender_++].name;
    if (rendered_.find(name) != rendered_.end()) continue;
    samples(name);
    return true;
  }
  return false;
}

std::uint32_t SoundBank::idOf(std::string_view name) {
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(ids_.size() + 1);
  ids_.emplace(std::string(name), id);
  return id;
}

}  // namespace dw
