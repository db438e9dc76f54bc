/*
 * Each public function fetches its regex from one mutex-guarded cache keyed by the pattern text,
 * then runs the match outside the lock. Those that return matches copy the groups into plain
 * strings.
 */
#include "tests/text_pattern.h"

#include <map>
#include <mutex>
#include <regex>

namespace dw::testing {
namespace {

// The reference stays valid after the lock is released because map nodes don't move and no entry
// is erased. A pattern that throws leaves nothing stored.
const std::regex& compiled(const std::string& pattern) {
  static std::mutex guard;
  static std::map<std::string, std::regex> kept;
  const std::lock_guard lock(guard);
  auto it = kept.find(pattern);
  if (it == kept.end()) it = kept.emplace(pattern, std::regex(pattern)).first;
  return it->second;
}

std::vector<std::string> groups(const std::smatch& m) {
  std::vector<std::string> out;
  out.reserve(m.size());
  // Unmatched groups still take a slot, so indexes follow the pattern: `(a)|(b)` on "b" gives
  // {"b", "", "b"}.
  for (const auto& group : m) out.push_back(group.matched ? group.str() : std::string());
  return out;
}

}  // namespace

bool matchesWhole(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, compiled(pattern));
}

bool containsMatch(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, compiled(pattern));
}

std::optional<std::vector<std::string>> wholeMatch(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_match(text, m, compiled(pattern))) return std::nullopt;
  return groups(m);
}

std::optional<std::vector<std::string>> firstMatch(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, compiled(pattern))) return std::nullopt;
  return groups(m);
}

std::vector<std::vector<std::string>> allMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::vector<std::string>> out;
  // The iterator keeps a pointer to the regex, so it must outlive the loop; the cached one does.
  const std::regex& re = compiled(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    out.push_back(groups(*it));
  }
  return out;
}

std::string replaceMatches(const std::string& text, const std::string& pattern, const std::string& replacement) {
  return std::regex_replace(text, compiled(pattern), replacement);
}

}  // namespace dw::testing
