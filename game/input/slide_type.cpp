/*
 * Lists the SlideType names by enum value, so index 4 is Up_Down.
 */
#include "game/input/slide_type.h"

namespace dw {

const std::vector<std::string>& slideTypeNames() {
  static const std::vector<std::string> names{"Down", "Up", "Left", "Right", "Up_Down", "Left_Right"};
  return names;
}

}  // namespace dw
