/*
 * Reads and switches the language through the Strings of the current runtime, looked up anew on
 * every call, and keeps the choice in the settings file. Without a runtime or a Strings, choices()
 * is empty, choose() gives false and changed() gives null, while stored() needs only the data
 * folder.
 */
#include "game/text/language.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/ui/strings.h"
#include "game/sound/settings.h"

namespace dw::language {
namespace {
Strings* strings() { return Runtime::hasCurrent() ? Runtime::current().find<Strings>() : nullptr; }
}  // namespace

std::vector<Choice> choices() {
  std::vector<Choice> result;
  const Strings* strings = language::strings();
  if (!strings) return result;
  for (const std::string& code : strings->languages()) result.push_back({code, strings->nameOf(code)});
  return result;
}

std::string current() {
  const Strings* strings = language::strings();
  return strings ? strings->language() : std::string(Strings::kFallback);
}

bool choose(const std::string& code) {
  Strings* strings = language::strings();
  if (!strings) return false;
  const std::vector<std::string> have = strings->languages();
  if (std::find(have.begin(), have.end(), code) == have.end()) {
    log::error("there are no texts in language \"{}\"", code);
    return false;
  }
  // Switching comes before saving, so a language that fails to load never reaches the settings
  // file.
  if (!strings->use(code, &Runtime::current().scene())) return false;
  Files& fs = files();
  // Loading first keeps the sound settings that share the file.
  Settings settings = Settings::load(fs);
  settings.language = code;
  settings.save(fs);
  log::info("language: {}", code);
  return true;
}

std::string next() {
  const std::vector<Choice> all = choices();
  if (all.empty()) return current();
  const std::string now = current();
  auto it = std::find_if(all.begin(), all.end(), [&](const Choice& c) { return c.code == now; });
  // The increment runs only when the current code was found. With de, en and fr, en gives fr, and
  // fr wraps round to de.
  if (it == all.end() || ++it == all.end()) it = all.begin();
  return it->code;
}

Action<>* changed() {
  Strings* strings = language::strings();
  return strings ? &strings->changed : nullptr;
}

std::string stored(Files& files) {
  const auto text = files.readText(files.dataPath(Settings::kFile));
  if (!text) return {};
  std::string problem;
  return Settings::parse(*text, problem).language;  // the sound settings warn about a damaged file
}

}  // namespace dw::language
