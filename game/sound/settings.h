#pragma once
// The player's settings, kept in settings.json in the data folder (the progress store holds only the
// game's keys). Each key is read on its own: a missing, mistyped or out-of-range value takes its
// default and leaves the others as stored; an unreadable file means every default.
#include <string>

#include "engine/platform/files.h"

namespace dw {

struct Settings {
  static constexpr const char* kFile = "settings.json";

  /// "muted": sound and music off.
  bool muted = false;
  /// "musicVolume", "effectsVolume": gains from 0 to 1.
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  /// "vibration": short vibrations on the moments that matter.
  bool vibration = true;
  /// "language": the code of the language the player chose ("de"); "" follows the system's.
  std::string language;

  /// The settings in `text` (a settings.json); problems go to `problem`, "" when there is none.
  static Settings parse(const std::string& text, std::string& problem);
  /// The settings stored in the data folder (the defaults when there are none or they cannot be read).
  static Settings load(Files& files);
  /// The settings as settings.json's text: only these keys, nothing read from the file echoed back.
  std::string text() const;
  /// Writes the file in one step; false when it could not be saved.
  bool save(Files& files) const;

  bool operator==(const Settings&) const = default;
};

}  // namespace dw
