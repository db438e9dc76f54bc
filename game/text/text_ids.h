#pragma once
// The ids of the words the game's code shows (templates name theirs in their texts); check-assets
// looks every one up in every language.
#include <array>
#include <string_view>

namespace dw::text_ids {

inline constexpr std::string_view kSound = "shell.sound";
inline constexpr std::string_view kMuted = "shell.muted";
inline constexpr std::string_view kSwitchOn = "pause.on";
inline constexpr std::string_view kSwitchOff = "pause.off";

/// Every id above.
inline constexpr std::array<std::string_view, 4> kUsedByCode = {kSound, kMuted, kSwitchOn, kSwitchOff};

}  // namespace dw::text_ids
