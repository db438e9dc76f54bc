/*
 * Takes each pulse request, keeps it in a bounded in-memory log, then either writes it as a JSON
 * line or plays it on a device. With a device, requests made before the search for one queue in
 * waiting_; run() then does the search and drains the queue, and later requests play straight from
 * pulse(). run() also stores the game time that pulse() stamps on its records, so a pulse carries
 * the time of the latest run().
 */
#include "engine/platform/haptics.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL2/SDL.h>
#endif

namespace dw {

namespace {
constexpr std::size_t kLogLimit = 4096;
}

#ifdef __EMSCRIPTEN__
// Pages without the vibration call (desktop browsers, some phones) simply feel nothing.
EM_JS(void, dw_page_vibrate, (int milliseconds), {
  if (typeof navigator !== "undefined" && navigator.vibrate) navigator.vibrate(milliseconds);
});
#endif

Haptics::Haptics(Files& files, bool useDevice) : files_(files), useDevice_(useDevice) {}

Haptics::~Haptics() { closeDevice(); }

std::string Haptics::jsonLine(const HapticPulse& p) {
  // Milliseconds of time and hundredths of strength: enough to read, and no float noise.
  const nlohmann::ordered_json j = {{"time", std::round(p.time * 1000) / 1000},
                                    {"moment", p.moment},
                                    {"strength", std::round(static_cast<double>(p.strength) * 100) / 100},
                                    {"milliseconds", p.milliseconds},
                                    {"source", p.source}};
  return j.dump();
}

bool Haptics::pulse(std::string_view moment, float strength, int milliseconds, std::string_view source) {
  if (!enabled_) return false;
  // Out-of-range requests are pulled in, not refused: strength 1.4 becomes 1 and -20 milliseconds
  // becomes 0, which keeps play()'s casts to unsigned types in range.
  HapticPulse p{now_, std::string(moment), std::clamp(strength, 0.0f, 1.0f), std::max(0, milliseconds),
                std::string(source)};
  // Drops the oldest 2048 entries in one go once 4096 are held, so the costly shift of the rest
  // does not happen at each pulse.
  if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
  log_.push_back(p);
  if (!useDevice_) {
    // The file is tried once, at the first pulse; if that fails, later pulses stay in log_ alone
    // and still return true.
    if (!logTried_) {
      logTried_ = true;
      const auto path = files_.dataPath("haptics_log.jsonl");
      if (files_.createDirectories(path.parent_path())) logFile_ = files_.openAppend(path);
    }
    if (logFile_.isOpen()) logFile_.append(jsonLine(p) + "\n");
    return true;
  }
  if (deviceTried_) {
    play(p);
  } else if (waiting_.size() < 8) {
    // At most eight pulses wait for the next run(); further ones are not played but remain in
    // log_.
    waiting_.push_back(std::move(p));
  }
  return true;
}

void Haptics::run(Runtime& runtime) {
  now_ = runtime.time().time;
  if (waiting_.empty()) return;
  if (!deviceTried_) openDevice();
  for (const HapticPulse& p : waiting_) play(p);
  waiting_.clear();
}

void Haptics::openDevice() {
  // Set before anything can fail, so a search that finds nothing is not repeated; play() then does
  // nothing.
  deviceTried_ = true;
#ifndef __EMSCRIPTEN__
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
    log::info("haptics: no rumble support ({})", SDL_GetError());
    return;
  }
  initialised_ = true;
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c)) {
      controller_ = c;
      log::info("haptics: rumble on {}", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller");
    } else if (c) {
      SDL_GameControllerClose(c);
    }
  }
  if (controller_) return;
  // Plain haptic devices are only a fallback for when no controller can rumble.
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      log::info("haptics: rumble on {}", SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device");
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
  if (!haptic_) log::info("haptics: no rumble device; vibrations are not felt");
#endif
}

void Haptics::play(const HapticPulse& p) {
#ifdef __EMSCRIPTEN__
  if (p.strength > 0) dw_page_vibrate(p.milliseconds);
#else
  const auto ms = static_cast<Uint32>(p.milliseconds);
  if (controller_) {
    // Both motors get the same level: strength 0.5 gives 32767 of 65535.
    const auto level = static_cast<Uint16>(p.strength * 0xffff);
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), level, level, ms);
  } else if (haptic_) {
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), p.strength, ms);
  }
#endif
}

void Haptics::closeDevice() {
#ifndef __EMSCRIPTEN__
  // Devices must be closed before their subsystems shut down, and those are shut down only if
  // openDevice() started them.
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  controller_ = haptic_ = nullptr;
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
  initialised_ = false;
#endif
}

}  // namespace dw
