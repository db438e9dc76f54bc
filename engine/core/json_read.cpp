/*
 * Reads JSON text with a limit on nesting, and offers checked number reads and shortened previews.
 * parse lets the library send its events to a DepthLimitedBuilder, which counts open brackets and
 * passes the events on to the library's own document builder. Either kind of failure is only
 * recorded there; parse turns it into one message with line and column afterwards. preview uses a
 * PreviewWriter, which walks a value without recursion and stops once its character budget is
 * spent.
 */
#include "engine/core/json_read.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <vector>

namespace dw::json_read {
namespace {

using nlohmann::json;

// Longest library message kept: its "last read" part may quote a whole string token.
constexpr std::size_t kMaxMessage = 160;

std::string lineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  const std::size_t end = std::min(byte, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

// Where brackets first nest deeper than `maxDepth`, strings skipped (only asked after a refusal).
std::size_t tooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The library's document builder with a depth count in front.
class DepthLimitedBuilder {
 public:
  // false keeps the library's builder from throwing on errors; syntax errors arrive through
  // parse_error instead.
  DepthLimitedBuilder(json& root, int maxDepth) : builder_(root, false), maxDepth_(maxDepth) {}

  bool null() { return builder_.null(); }
  bool boolean(bool v) { return builder_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return builder_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return builder_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return builder_.number_float(v, s); }
  bool string(json::string_t& v) { return builder_.string(v); }
  bool binary(json::binary_t& v) { return builder_.binary(v); }
  // enter comes first: its false stops the parse before the builder opens a container beyond the
  // limit.
  bool start_object(std::size_t n) { return enter() && builder_.start_object(n); }
  bool key(json::string_t& k) { return builder_.key(k); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t n) { return enter() && builder_.start_array(n); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    failed_ = true;
    position_ = position;
    message_ = e.what();
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  bool failed() const { return failed_; }
  std::size_t position() const { return position_; }
  const std::string& message() const { return message_; }

 private:
  bool enter() {
    // The outermost bracket is depth 1, so a limit of 2 takes [[1]] and refuses [[[1]]].
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> builder_;
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
  bool failed_ = false;
  std::size_t position_ = 0;
  std::string message_;
};

// The message without the library's "[json.exception.parse_error.101] parse error at line 1, column 2: ".
std::string plainMessage(std::string what) {
  // Looking from "column " on finds the colon that ends the position. Messages without a position
  // lose only the bracketed prefix.
  if (const auto column = what.find("column "); column != std::string::npos) {
    if (const auto colon = what.find(": ", column); colon != std::string::npos) what = what.substr(colon + 2);
  } else if (const auto bracket = what.find("] "); what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) {
    what = what.substr(bracket + 2);
  }
  if (what.size() > kMaxMessage) what = what.substr(0, kMaxMessage) + "...";
  return what;
}

// Writes compact JSON of `value` into `out` until `budget` characters are used; false once cut.
class PreviewWriter {
 public:
  explicit PreviewWriter(std::size_t budget) : budget_(budget) {}

  bool write(const json& value) {
    // An explicit stack: the value's depth costs heap, not the call stack.
    struct Level {
      const json* container;
      json::const_iterator it;
      bool first;
    };
    std::vector<Level> stack;
    const json* next = &value;
    for (;;) {
      // A set `next` is a value still to be written; null means going on with the container on top
      // of the stack.
      if (next) {
        if (next->is_array() || next->is_object()) {
          if (!put(next->is_array() ? "[" : "{")) return false;
          stack.push_back({next, next->cbegin(), true});
        } else if (!scalar(*next)) {
          return false;
        }
        next = nullptr;
      }
      if (stack.empty()) return true;
      Level& top = stack.back();
      if (top.it == top.container->cend()) {
        if (!put(top.container->is_array() ? "]" : "}")) return false;
        stack.pop_back();
        continue;
      }
      if (!top.first && !put(",")) return false;
      top.first = false;
      if (top.container->is_object() && !(put(json(top.it.key()).dump()) && put(":"))) return false;
      next = &*top.it;
      // Moved on before the child is written, since pushing the child's level may reallocate the
      // stack and leave `top` dangling.
      ++top.it;
    }
  }
  std::string take() { return std::move(out_); }

 private:
  bool scalar(const json& v) {
    if (v.is_string() && v.get_ref<const std::string&>().size() > budget_) {
      // Only the start of a long string is escaped and shown.
      return put(json(v.get_ref<const std::string&>().substr(0, budget_)).dump());
    }
    // replace puts a substitute for bytes that are not valid UTF-8, where the default would throw.
    return put(v.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  bool put(const std::string& s) {
    // The "..." comes on top of the budget: with 5, "[1," followed by "234" ends as "[1,23...".
    if (out_.size() + s.size() > budget_) {
      out_.append(s, 0, budget_ > out_.size() ? budget_ - out_.size() : 0);
      out_ += "...";
      return false;
    }
    out_ += s;
    return true;
  }

  std::size_t budget_;
  std::string out_;
};

}  // namespace

std::optional<json> parse(std::string_view text, std::string& error, int maxDepth) {
  json root;
  DepthLimitedBuilder builder(root, maxDepth);
  // The last argument makes text after the value an error.
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
  if (ok && !builder.failed() && !builder.tooDeep()) return root;
  // Asked first, as a refusal by enter leaves no parse_error message to show.
  if (builder.tooDeep()) {
    error = fmt::format("{}: nested deeper than {} levels of arrays and objects", lineAndColumn(text, tooDeepAt(text, maxDepth)),
                        maxDepth);
  } else {
    // The library's position counts the bytes read, so the index of the bad one is one less; 0
    // stays 0 instead of wrapping.
    const std::size_t at = builder.position() == 0 ? 0 : builder.position() - 1;
    error = fmt::format("{}: {}", lineAndColumn(text, at), plainMessage(builder.message()));
  }
  return std::nullopt;
}

std::string preview(const json& value, std::size_t maxChars) {
  PreviewWriter writer(maxChars);
  // A false result needs no handling, as the cut text already ends in "...".
  writer.write(value);
  return writer.take();
}

std::optional<std::int64_t> wholeNumber(const json& value, std::int64_t low, std::int64_t high) {
  // Tested before is_number_integer, which is true for unsigned values too; there a value above
  // the int64_t maximum would turn negative. 3.0 is stored as floating point and gives nullopt.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    const auto s = static_cast<std::int64_t>(v);
    if (s < low || s > high) return std::nullopt;
    return s;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < low || v > high) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

std::optional<double> number(const json& value, double low, double high) {
  if (!value.is_number()) return std::nullopt;
  const double v = value.get<double>();
  if (!std::isfinite(v) || v < low || v > high) return std::nullopt;
  return v;
}

}  // namespace dw::json_read
