#pragma once
// The dogwork program that the tests run as a separate process: the one built beside them (CMake
// passes its path), so dwtests in any build folder tests its own program. DOGWORK_BINARY names
// another program instead.
#include <cstdlib>
#include <string>

namespace dw::testing {

inline std::string dogworkProgram() {
  if (const char* other = std::getenv("DOGWORK_BINARY"); other && *other) return other;
  return DOGWORK_PROGRAM;
}

}  // namespace dw::testing
