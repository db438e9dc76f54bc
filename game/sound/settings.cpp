/*
 * Turns settings.json into a Settings value and back. load() hands the file's text to parse(),
 * whose small readers change a field only when its key is present and valid, so the defaults stand
 * otherwise. They share one problem string that keeps the first fault found, which load() logs as
 * a single warning. save() writes what text() builds.
 */
#include "game/sound/settings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/data_sync.h"

namespace dw {

namespace {
void readBool(const nlohmann::json& settings, const char* key, bool& value, std::string& problem) {
  const auto it = settings.find(key);
  if (it == settings.end()) return;
  if (it->is_boolean()) {
    value = it->get<bool>();
  } else if (problem.empty()) {
    problem = fmt::format("\"{}\" is not true or false", key);
  }
}

// Both ends count as valid: 0 and 1 are taken, while 1.5 or "0.5" in quotes leaves `value` as it
// was.
void readVolume(const nlohmann::json& settings, const char* key, float& value, std::string& problem) {
  const auto it = settings.find(key);
  if (it == settings.end()) return;
  // NAN fails both comparisons below, so a value that is no number takes the same path as one out
  // of range.
  const double v = it->is_number() ? it->get<double>() : NAN;
  if (v >= 0 && v <= 1) {
    value = static_cast<float>(v);
  } else if (problem.empty()) {
    problem = fmt::format("\"{}\" is not a number from 0 to 1", key);
  }
}
void readLanguage(const nlohmann::json& settings, std::string& value, std::string& problem) {
  const auto it = settings.find("language");
  if (it == settings.end()) return;
  // A language code: a few lower-case letters ("de"), maybe with a region ("pt-br").
  const std::string code = it->is_string() ? it->get<std::string>() : std::string("?");
  // The "?" standing in for a non-string fails this test. An upper-case code such as "DE" fails
  // too.
  const bool fine = code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '-';
  });
  if (fine) {
    value = code;
  } else if (problem.empty()) {
    problem = "\"language\" is not a language code";
  }
}
}  // namespace

Settings Settings::parse(const std::string& text, std::string& problem) {
  Settings s;
  problem.clear();
  std::string error;
  const std::optional<nlohmann::json> json = json_read::parse(text, error);
  // With no object there are no keys to read, so the untouched defaults go back with the reason.
  if (!json || !json->is_object()) {
    problem = json ? "not an object" : error;
    return s;
  }
  readBool(*json, "muted", s.muted, problem);
  readVolume(*json, "musicVolume", s.musicVolume, problem);
  readVolume(*json, "effectsVolume", s.effectsVolume, problem);
  readBool(*json, "vibration", s.vibration, problem);
  readLanguage(*json, s.language, problem);
  return s;
}

Settings Settings::load(Files& files) {
  const auto text = files.readText(files.dataPath(kFile));
  // No readable file is normal on a first run, so the defaults are returned without a warning.
  if (!text) return {};
  std::string problem;
  Settings s = parse(*text, problem);
  if (!problem.empty()) log::warn("{} is not a settings object ({}); using the defaults", kFile, problem);
  return s;
}

// A volume of 0.333 is stored as 0.33: the next run reads the rounded value.
std::string Settings::text() const {
  // Hundredths, so 0.3 is written as 0.3 and not as the float nearest it.
  const auto volume = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
  nlohmann::ordered_json j = {{"muted", muted},
                              {"musicVolume", volume(musicVolume)},
                              {"effectsVolume", volume(effectsVolume)},
                              {"vibration", vibration}};
  if (!language.empty()) j["language"] = language;  // none: the system's language
  return j.dump(2) + "\n";
}

bool Settings::save(Files& files) const {
  if (!files.writeFileAtomic(files.dataPath(kFile), text())) {
    log::warn("cannot save {}: the settings last for this run only", kFile);
    return false;
  }
  // Runs only after a successful write, so a failed one has nothing to pass on.
  persistDataFolder();  // in a browser the data folder is written back to IndexedDB
  return true;
}

}  // namespace dw
