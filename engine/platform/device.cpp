/*
 * Holds the engine's device services: screen values, system language, random numbers, GUIDs and
 * the log file. Screen calls pass straight through to dw::screen, so no copy is kept here. Three
 * generators keep their sequences apart: seed() restarts the one for game numbers and the one for
 * newGuid(), while uniqueGuid() draws from a third that stays on system entropy. The language is
 * worked out from locale variables at each call.
 */
#include "engine/platform/device.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/files.h"

namespace dw {
namespace {

// Language code (the part of a locale name before '_', '.', '@' or '-') to the language's name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kLanguages = {{
    {"ar", "Arabic"},  {"de", "German"},  {"en", "English"},    {"es", "Spanish"}, {"fr", "French"},
    {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"},    {"nl", "Dutch"},   {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ru", "Russian"}, {"tr", "Turkish"}, {"zh", "Chinese"},
}};

// getenv returns null for an unset variable, which must not reach the std::string constructor;
// unset and empty both come out empty.
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Distinct stream for GUIDs so that a seeded run's GUIDs do not repeat its game numbers.
constexpr std::uint32_t kGuidStream = 0x67756964;

}  // namespace

Device::Device() {
  std::random_device entropy;
  random_.seed(entropy());
  std::seed_seq guidSeed{entropy(), entropy(), entropy(), entropy()};
  guidSource_.seed(guidSeed);
  std::seed_seq uniqueSeed{entropy(), entropy(), entropy(), entropy()};
  uniqueSource_.seed(uniqueSeed);
}

void Device::setScreenSize(ScreenSize size) { screen::setSize(size.width, size.height); }

Device::ScreenSize Device::screenSize() const {
  const Vec2 size = screen::size();
  return {static_cast<int>(size.x), static_cast<int>(size.y)};
}

void Device::setSafeAreaInsets(screen::Insets insets) { screen::setSafeInsets(insets); }

screen::Insets Device::safeAreaInsets() const { return screen::safeInsets(); }

std::string Device::systemLanguage() const { return languageFromEnvironment(currentLocaleEnvironment()); }

std::string Device::languageFromEnvironment(const LocaleEnvironment& environment) {
  // LANGUAGE is a preference list ("zh_CN:en"); its first entry is the wish.
  std::string_view preferred = environment.language;
  // Without a colon find() gives npos and the whole value stays.
  preferred = preferred.substr(0, preferred.find(':'));
  for (std::string_view value : {preferred, std::string_view(environment.lcAll), std::string_view(environment.lcMessages),
                                 std::string_view(environment.lang)}) {
    // The first non-empty value decides even when its language is not in the table: "sv:en" gives
    // "Unknown" and does not fall back to "en".
    if (!value.empty()) return languageFromLocale(value);
  }
  return "Unknown";
}

std::string Device::languageFromLocale(std::string_view locale) {
  // "zh_CN.UTF-8" is cut at the underscore to "zh"; "C" has no separator, stays whole and ends as
  // "Unknown".
  std::string code(locale.substr(0, locale.find_first_of("_.@-")));
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [languageCode, name] : kLanguages) {
    if (code == languageCode) return std::string(name);
  }
  return "Unknown";
}

Device::LocaleEnvironment Device::currentLocaleEnvironment() {
  return {environmentValue("LANGUAGE"), environmentValue("LC_ALL"), environmentValue("LC_MESSAGES"), environmentValue("LANG")};
}

void Device::seed(std::uint32_t seed) {
  random_.seed(seed);
  std::seed_seq guidSeed{seed, kGuidStream};
  guidSource_.seed(guidSeed);
}

// Our own mappings from generator output to ranges: the standard distributions differ between
// standard libraries, and a seeded run must give the same numbers on every build.
float Device::randomFloat(float min, float max) {
  const float unit = static_cast<float>(random_() >> 8) / 16777215.0f;  // 24 bits: exact in float, 0 and 1 reachable
  const float value = min + (max - min) * unit;
  // Rounding could push the value just past an end; taking the smaller and larger bound also keeps
  // clamp valid when min exceeds max.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Device::randomInt(int min, int max) {
  // An empty range returns before drawing, so it does not advance the seeded sequence.
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Scales a 32-bit draw to 0..span-1 by keeping the top half of a 64-bit product, which cannot
  // overflow. For min 2 and max 5 the span is 3, and a draw of 2^31 gives offset 1, so 3.
  const std::uint64_t offset = (static_cast<std::uint64_t>(random_()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(offset));
}

std::string Device::newGuid() {
  // Two statements fix the order of the draws; as function arguments their order would be
  // unspecified and seeded GUIDs could differ between builds.
  const std::uint64_t high = guidSource_();
  const std::uint64_t low = guidSource_();
  return formatGuid(high, low);
}

std::string Device::uniqueGuid() {
  const std::uint64_t high = uniqueSource_();
  const std::uint64_t low = uniqueSource_();
  return formatGuid(high, low);
}

std::string Device::formatGuid(std::uint64_t high, std::uint64_t low) {
  // With both inputs zero the text is 00000000-0000-4000-8000-000000000000.
  high = (high & ~0x000000000000F000ull) | 0x0000000000004000ull;  // version 4
  low = (low & ~0xC000000000000000ull) | 0x8000000000000000ull;    // variant 10xx
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF, high & 0xFFFF, low >> 48,
                     low & 0xFFFFFFFFFFFFull);
}

bool Device::attachLogFile(Files& files) {
  // dataPath() also creates the data folder when needed, so this has to come before the log file
  // is opened.
  const auto path = files.dataPath("dogwork.log");
  log::attachFile(path);
  if (log::fileAttached()) return true;
  log::warn("debug log file {} cannot be opened", path.string());
  return false;
}

Device& device() {
  static Device instance;
  return instance;
}

}  // namespace dw
