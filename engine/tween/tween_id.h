#pragma once
// TweenId: the tag a tween may carry so that all tweens with it can be killed together.
#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

/// No id, a number or a text. Numbers and texts are separate families: the number 1 and the text "1"
/// are different ids, so killing one never stops tweens tagged with the other.
class TweenId {
 public:
  /// No id (matches nothing when killing).
  TweenId() = default;
  /// A numeric id.
  TweenId(int number) : kind_(Kind::Number), number_(number) {}
  TweenId(std::int64_t number) : kind_(Kind::Number), number_(number) {}
  /// A text id.
  TweenId(const char* text) : kind_(Kind::Text), text_(text) {}
  TweenId(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  TweenId(std::string_view text) : kind_(Kind::Text), text_(text) {}

  /// True unless this is the empty id.
  bool isSet() const { return kind_ != Kind::None; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isText() const { return kind_ == Kind::Text; }
  /// The number (0 for a text or no id).
  std::int64_t number() const { return number_; }
  /// The text ("" for a number or no id).
  const std::string& text() const { return text_; }

  /// Same family and same value; the empty id equals only itself.
  bool operator==(const TweenId& o) const {
    return kind_ == o.kind_ && number_ == o.number_ && text_ == o.text_;
  }

 private:
  enum class Kind : unsigned char { None, Number, Text };
  Kind kind_ = Kind::None;
  std::int64_t number_ = 0;
  std::string text_;
};

}  // namespace dw
