#pragma once
// Strings: the words players read, one table per language in the assets (text/<code>.json, a JSON
// object of id to text), looked up by id. English is the fallback: an id another table lacks, or a
// table that cannot be read, shows the English words, with an error line in the log.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/action.h"
#include "engine/scene/runtime.h"

namespace dw {

class Files;
class Scene;

class Strings : public Subsystem {
 public:
  /// The folder of the tables under the assets, and the language every other one falls back to.
  static constexpr std::string_view kFolder = "text";
  static constexpr std::string_view kFallback = "en";
  /// The id of a language's own name in its table ("Deutsch").
  static constexpr std::string_view kNameId = "language.name";

  using Table = std::map<std::string, std::string, std::less<>>;
  /// The table in `text`; nothing, with `problem` saying why, when it is not an object of strings.
  static std::optional<Table> parse(const std::string& text, std::string& problem);
  /// The resource path of a language's table ("text/de.json").
  static std::string pathOf(std::string_view code);

  /// Reads the English table from the assets; the language in use is English until use().
  explicit Strings(Files& files);

  /// Language codes that have a table in the assets, sorted.
  std::vector<std::string> languages() const;
  /// The first of `wanted` (codes such as "de" or locale names such as "de-AT", "es_MX") that has a
  /// table, else English.
  std::string pick(const std::vector<std::string>& wanted) const;
  /// Switches to language `code`: its table is read, every text in `scene` that has an id takes its
  /// new words at once (so the frame drawn next shows them), and `changed` is raised. A table that is
  /// missing or broken leaves English in use and logs why; the return says whether `code` is in use.
  bool use(std::string_view code, Scene* scene = nullptr);
  /// The language in use.
  const std::string& language() const { return language_; }
  /// Reads the English table and the one in use again (a table saved while the game runs) and gives
  /// the texts of `scene` their words.
  void reload(Scene* scene = nullptr);

  /// The words of `id` in the language in use, else in English, else the id itself.
  std::string get(std::string_view id) const;
  /// True when `id` is in the table in use or the English one.
  bool has(std::string_view id) const;
  /// The name of language `code` in that language (its table's "language.name"; the code when none).
  std::string nameOf(std::string_view code) const;

  /// Gives every text in `scene` that has an id the words of the language in use.
  void refresh(Scene& scene) const;

  /// Raised after use() switched the language.
  Action<> changed;

 private:
  std::optional<Table> read(std::string_view code, std::string& problem) const;
  Files& files_;
  Table fallback_;
  Table table_;
  std::string language_{kFallback};
};

/// The language code of a locale name: "de-AT", "de_AT.UTF-8" and "DE" all give "de".
std::string languageCodeOf(std::string_view locale);

}  // namespace dw
