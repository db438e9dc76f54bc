/*
 * Loads the language tables from JSON assets and looks words up by id. The English table stays in
 * fallback_ and the chosen language's in table_, so a lookup tries table_, then fallback_, then
 * returns the id. Switching goes through use(), which replaces table_, rewrites the scene's texts
 * and then tells the listeners.
 */
#include "engine/ui/strings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"

namespace dw {

// All or nothing: one value that is not a string rejects the whole table, and the problem names
// its key.
std::optional<Strings::Table> Strings::parse(const std::string& text, std::string& problem) {
  problem.clear();
  std::string error;
  const std::optional<nlohmann::json> json = json_read::parse(text, error);
  if (!json) {
    problem = error;
    return std::nullopt;
  }
  if (!json->is_object()) {
    problem = "not an object of ids and texts";
    return std::nullopt;
  }
  Table table;
  for (auto it = json->begin(); it != json->end(); ++it) {
    if (!it.value().is_string()) {
      problem = fmt::format("\"{}\" is not a string", it.key());
      return std::nullopt;
    }
    table.emplace(it.key(), it.value().get<std::string>());
  }
  return table;
}

std::string Strings::pathOf(std::string_view code) { return fmt::format("{}/{}.json", kFolder, code); }

// Cuts at the first separator and lowercases the rest: "es_MX" gives "es", and a name without a
// separator is kept whole.
std::string languageCodeOf(std::string_view locale) {
  std::string code(locale.substr(0, locale.find_first_of("_.@-")));
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return code;
}

Strings::Strings(Files& files) : files_(files) {
  std::string problem;
  if (auto table = read(kFallback, problem)) {
    fallback_ = std::move(*table);
  } else {
    log::error("the English texts cannot be read ({}): texts show their ids", problem);
  }
}

void Strings::reload(Scene* scene) {
  std::string problem;
  // An English table that cannot be read now leaves the earlier one in place.
  if (auto table = read(kFallback, problem)) fallback_ = std::move(*table);
  // A copy, because use() takes a view and assigns language_ while still holding it.
  const std::string code = language_;
  use(code, scene);
}

std::optional<Strings::Table> Strings::read(std::string_view code, std::string& problem) const {
  const std::optional<std::string> text = files_.readAssetText(pathOf(code));
  if (!text) {
    problem = fmt::format("no {}", pathOf(code));
    return std::nullopt;
  }
  auto table = parse(*text, problem);
  if (!table) problem = fmt::format("{}: {}", pathOf(code), problem);
  return table;
}

std::vector<std::string> Strings::languages() const {
  std::vector<std::string> codes;
  const std::string prefix = std::string(kFolder) + "/";
  for (const std::string& file : files_.listAssetFiles(kFolder)) {
    // The 5 is the length of ".json": "text/de.json" has 12 characters, and taking off 5 for the
    // prefix and 5 for the ending leaves "de". A file with nothing between the two is skipped, and
    // so is one in a subfolder, below.
    if (file.size() <= prefix.size() + 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
    const std::string code = file.substr(prefix.size(), file.size() - prefix.size() - 5);
    if (code.find('/') == std::string::npos) codes.push_back(code);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The order of the wishes decides, not that of the tables: the first one whose code has a table
// wins.
std::string Strings::pick(const std::vector<std::string>& wanted) const {
  const std::vector<std::string> have = languages();
  for (const std::string& w : wanted) {
    const std::string code = languageCodeOf(w);
    if (std::find(have.begin(), have.end(), code) != have.end()) return code;
  }
  return std::string(kFallback);
}

bool Strings::use(std::string_view code, Scene* scene) {
  bool ok = true;
  if (code == kFallback) {
    // English needs no table of its own here, as lookups fall through to fallback_.
    table_.clear();
    language_ = kFallback;
  } else {
    std::string problem;
    if (auto table = read(code, problem)) {
      table_ = std::move(*table);
      language_ = code;
    } else {
      log::error("the texts of language \"{}\" cannot be read ({}); showing English", code, problem);
      table_.clear();
      language_ = kFallback;
      ok = false;
    }
  }
  // The texts are rewritten before the listeners run, so these already see the new words.
  if (scene) refresh(*scene);
  changed.invoke();
  return ok;
}

std::string Strings::get(std::string_view id) const {
  if (auto it = table_.find(id); it != table_.end()) return it->second;
  if (auto it = fallback_.find(id); it != fallback_.end()) return it->second;
  return std::string(id);
}

bool Strings::has(std::string_view id) const { return table_.count(id) || fallback_.count(id); }

std::string Strings::nameOf(std::string_view code) const {
  if (code == language_) return get(kNameId);
  std::string problem;
  // English comes from memory; another language's table is read from the assets on each call,
  // without touching the one in use.
  const std::optional<Table> table = code == kFallback ? std::optional<Table>(fallback_) : read(code, problem);
  if (table) {
    if (auto it = table->find(kNameId); it != table->end()) return it->second;
  }
  return std::string(code);
}

void Strings::refresh(Scene& scene) const {
  const auto& texts = scene.componentsOfType<Text>();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Text& t = *texts[i];
    // Texts without an id hold words set by code and are left alone.
    if (!t.textId.empty()) t.text = get(t.textId);
  }
}

}  // namespace dw
