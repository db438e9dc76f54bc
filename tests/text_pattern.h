#pragma once
// ECMAScript regular expressions for the tests behind plain functions: instantiating <regex> is the
// slowest part of compiling a test, so only text_pattern.cpp does it. Patterns are compiled once
// and kept. A bad pattern throws std::regex_error, as std::regex does.
#include <optional>
#include <string>
#include <vector>

namespace dw::testing {

/// True when `pattern` matches the whole of `text` (std::regex_match).
bool matchesWhole(const std::string& text, const std::string& pattern);
/// True when `pattern` matches somewhere in `text` (std::regex_search).
bool containsMatch(const std::string& text, const std::string& pattern);
/// The whole-text match as its groups ([0] is the text; a group that took part in no match is
/// empty), or nothing when the pattern does not match the whole text.
std::optional<std::vector<std::string>> wholeMatch(const std::string& text, const std::string& pattern);
/// The first match in `text` as its groups, or nothing.
std::optional<std::vector<std::string>> firstMatch(const std::string& text, const std::string& pattern);
/// Every match in `text` in turn, each as its groups.
std::vector<std::vector<std::string>> allMatches(const std::string& text, const std::string& pattern);
/// `text` with every match replaced by `replacement` (std::regex_replace: $1 names a group).
std::string replaceMatches(const std::string& text, const std::string& pattern, const std::string& replacement);

}  // namespace dw::testing
