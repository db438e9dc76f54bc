#pragma once
// Device services: screen size and safe-area insets, system language, product name, GUIDs, seeded random numbers and the
// debug log file. One engine-wide instance (device()); the app sets the screen size and the seed.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/screen.h"

namespace dw {

class Files;

class Device {
 public:
  /// Screen size in pixels (kept by dw::screen, so the camera and the device never disagree).
  struct ScreenSize {
    int width = 1080;
    int height = 1920;
  };
  /// The locale variables that decide the system language, highest priority first (empty means unset).
  struct LocaleEnvironment {
    std::string language;     // $LANGUAGE (a colon-separated preference list)
    std::string lcAll;        // $LC_ALL
    std::string lcMessages;   // $LC_MESSAGES
    std::string lang;         // $LANG
  };

  /// A device seeded from the system's random source.
  Device();

  /// Sets the screen size the game sees (the window or the headless frame); shared with dw::screen.
  void setScreenSize(ScreenSize size);
  /// The screen size; 1080 x 1920 until the app sets it.
  ScreenSize screenSize() const;
  /// Sets how many pixels along each edge notches and rounded corners hide (shared with dw::screen;
  /// root UI canvases keep inside the rest). The browser page hands them over every frame.
  void setSafeAreaInsets(screen::Insets insets);
  screen::Insets safeAreaInsets() const;

  /// The system language from the process locale ("Chinese", "English", ..., "Unknown").
  std::string systemLanguage() const;
  /// The language named by the first set variable, highest priority first.
  static std::string languageFromEnvironment(const LocaleEnvironment& environment);
  /// The language of one locale name such as "zh_CN.UTF-8" or "en_US"; "Unknown" when not in the table.
  static std::string languageFromLocale(std::string_view locale);
  /// Reads LocaleEnvironment from the process environment.
  static LocaleEnvironment currentLocaleEnvironment();

  /// The product name, "Dogwork".
  static std::string_view productName() { return "Dogwork"; }

  /// Seeds the game's random numbers and GUIDs (the --seed option): the same seed gives the same run.
  void seed(std::uint32_t seed);
  /// A random float in [min, max] (both ends possible).
  float randomFloat(float min, float max);
  /// A random int in [min, max) (max excluded); min when the range is empty.
  int randomInt(int min, int max);
  /// A new random GUID as lowercase 8-4-4-4-12 text, version 4, RFC variant. Drawn from its own generator,
  /// so making a GUID never shifts the game's random numbers.
  std::string newGuid();
  /// A GUID that differs from run to run whatever the seed (from the system's random source), for
  /// names that must not repeat across runs, such as screenshot files.
  std::string uniqueGuid();
  /// Formats 128 random bits as version 4 GUID text (the version and variant bits are overwritten).
  static std::string formatGuid(std::uint64_t high, std::uint64_t low);

  /// Sends the debug log also to "dogwork.log" in the data folder; false when the file cannot be opened.
  bool attachLogFile(Files& files);

 private:
  std::mt19937 random_;
  std::mt19937_64 guidSource_;
  std::mt19937_64 uniqueSource_;  // never reseeded
};

/// The engine-wide device services.
Device& device();

}  // namespace dw
