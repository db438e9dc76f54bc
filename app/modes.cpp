#include "app/modes.h"

#include <cstdio>

#include "engine/platform/files.h"
#include "engine/storage/progress_store.h"

namespace dw {

int runWindow(const GameOptions& options) {
  (void)options;
  std::fprintf(stderr, "dogwork: the game window arrives with the renderer; use \"dogwork run --headless\" for now\n");
  return 2;
}

int runHeadlessMode(const HeadlessOptions& options) {
  const HeadlessResult result = runHeadless(options);
  if (result.exitCode == 0) {
    std::printf("dogwork: %s\n", result.message.c_str());
  } else {
    std::fprintf(stderr, "dogwork: %s\n", result.message.c_str());
  }
  return result.exitCode;
}

int printPrefs(const std::filesystem::path& dataDir) {
  Files& fs = files();
  fs.setDataDirOverride(dataDir);
  ProgressStore store(fs);
  for (const auto& [key, value] : store.all()) std::printf("%s=%d\n", key.c_str(), value);
  return 0;
}

int checkAssets(const std::filesystem::path& assetsDir) {
  (void)assetsDir;
  std::fprintf(stderr, "dogwork: check-assets arrives with the template loader\n");
  return 2;
}

}  // namespace dw
