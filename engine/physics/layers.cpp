/*
 * Keeps one process-wide table of layer names, searches it in both directions, and builds bit
 * masks by turning each name into an index and each index into a bit.
 */
#include "engine/physics/layers.h"

#include <array>

namespace dw {
namespace {

std::array<std::string, Layers::kCount>& names() {
  static std::array<std::string, Layers::kCount> table = [] {
    std::array<std::string, Layers::kCount> t;
    t[Layers::kDefault] = "Default";
    t[1] = "TransparentFX";
    t[Layers::kIgnoreRaycast] = "Ignore Raycast";
    t[4] = "Water";
    t[Layers::kUI] = "UI";
    return t;
  }();
  return table;
}

}  // namespace

int Layers::nameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this test an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  const auto& t = names();
  for (int i = 0; i < kCount; ++i) {
    if (t[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& Layers::layerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kCount) return none;
  return names()[static_cast<std::size_t>(layer)];
}

void Layers::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return;
  names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) {
  std::uint32_t m = 0;
  // An unknown name gives -1, for which bit() returns 0. "Default" and "UI" together give 1 | 32 =
  // 33.
  for (std::string_view n : layerNames) m |= bit(nameToLayer(n));
  return m;
}

}  // namespace dw
