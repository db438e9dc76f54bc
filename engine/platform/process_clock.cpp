#include "engine/platform/process_clock.h"

#if defined(__linux__)
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#endif

namespace dw {

double millisecondsSinceProcessStart() {
#if defined(__linux__)
  // Field 22 of /proc/self/stat: the start time in clock ticks after boot. The command name (field 2)
  // may hold spaces, so counting starts after its closing parenthesis.
  std::ifstream in("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const long ticks = sysconf(_SC_CLK_TCK);
  if (field.empty() || ticks <= 0) return 0.0;
  const double started = std::stod(field) * 1000.0 / static_cast<double>(ticks);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6 - started;
#else
  return 0.0;
#endif
}

}  // namespace dw
