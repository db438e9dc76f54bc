#pragma once
// The 32 object layers: names, lookups and bit masks built from names.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dw {

/// Layer names are process-wide; "Default" (0), "Ignore Raycast" (2) and "UI" (5) are built in and the
/// main scene names the rest.
class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kUI = 5;
  /// Every layer.
  static constexpr std::uint32_t kAll = 0xffffffffu;
  /// What queries consider unless told otherwise: everything but "Ignore Raycast".
  static constexpr std::uint32_t kDefaultRaycast = kAll & ~(1u << kIgnoreRaycast);

  /// Index of the layer with this name, or -1.
  static int nameToLayer(std::string_view name);
  /// Name of a layer ("" when unnamed or out of range).
  static const std::string& layerToName(int layer);
  /// Names a layer (used when the main scene loads); out-of-range indices are ignored.
  static void setName(int layer, std::string name);
  /// Mask with the bits of the named layers; unknown names add nothing.
  static std::uint32_t mask(std::initializer_list<std::string_view> names);
  /// Mask of one layer index (0 when out of range).
  static std::uint32_t bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
};

}  // namespace dw
