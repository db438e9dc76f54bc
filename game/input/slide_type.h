#pragma once
// The swipe gestures a character or a swipe hint reacts to.
#include <cstdint>
#include <string>
#include <vector>

namespace dw {

/// Which swipe is accepted (also which swipe a hint hand mimes).
enum class SlideType : std::int32_t {
  Down = 0,
  Up = 1,
  Left = 2,
  Right = 3,
  Up_Down = 4,
  Left_Right = 5,
};

/// The value names in value order, for registering SlideType fields.
const std::vector<std::string>& slideTypeNames();

}  // namespace dw
