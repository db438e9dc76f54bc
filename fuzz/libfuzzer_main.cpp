// The libFuzzer entry of one target, chosen at build time (fuzz_NAME programs, see fuzz/CMakeLists.txt).
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const dw::fuzz::Target* target = [] {
    const dw::fuzz::Target* t = dw::fuzz::findTarget(DOGWORK_FUZZ_TARGET);
    if (!t) {
      std::fprintf(stderr, "no fuzz target %s\n", DOGWORK_FUZZ_TARGET);
      std::abort();
    }
    return t;
  }();
  target->run(data, size);
  // Registered once the first input has set the target up, so it runs before what that set up is
  // destroyed: the runtime goes first, then the temporary folder.
  static const bool releasedAtExit = (std::atexit(&dw::fuzz::releaseTargets), true);
  (void)releasedAtExit;
  return 0;
}
