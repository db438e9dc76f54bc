#pragma once
// Reading JSON from outside the program (assets, scripts, recordings, control lines, settings, logs).
// Nesting is limited while parsing, so a hostile file of deep brackets is refused before any value
// is built (the values a parse builds are later copied, compared and written, all of them recursive).
// Messages quote a bad value by a short prefix only.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace dw::json_read {

/// Deepest nesting of arrays and objects any reader accepts (a template of 256 object levels,
/// each with children, components and their fields, needs a little over 512).
constexpr int kMaxDepth = 1024;

/// Parses `text` as one JSON value; none with `error` set ("line L, column C: what") when it is not
/// valid JSON, holds a number beyond a double or nests deeper than `maxDepth`.
std::optional<nlohmann::json> parse(std::string_view text, std::string& error, int maxDepth = kMaxDepth);

/// The value as compact JSON, cut after about `maxChars` characters ("..." marks the cut); never
/// walks more of the value than it writes.
std::string preview(const nlohmann::json& value, std::size_t maxChars = 48);

/// A number read for a field of type T: none when the value is not a number, is a fraction where a
/// whole number is wanted, or lies outside [low, high].
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value, std::int64_t low, std::int64_t high);
/// A finite number within [low, high] (floats: also one a float can hold); none otherwise.
std::optional<double> number(const nlohmann::json& value, double low, double high);

}  // namespace dw::json_read
