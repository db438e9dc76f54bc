// Soak: thousands of level loads, restarts and next-level moves in one game runtime, as a long
// session would make them. Under LeakSanitizer (the sanitizer build) nothing may leak; in a plain
// build the resident memory after warm-up may grow by less than 1 MB. scripts/soak runs 10,000.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/app/game_runtime.h"
#include "engine/platform/files.h"
#include "game/core/level_manager.h"
#include "game/register_game.h"
#include "tests/levels/in_process_game.h"
#include "tests/reliability/reliability_support.h"

#if DOGWORK_ASAN
#define DOGWORK_RSS_MEANINGFUL 0  // the sanitizer's quarantine holds freed memory on purpose
#else
#define DOGWORK_RSS_MEANINGFUL 1
#endif

namespace dw::reliability {
namespace {

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(Soak, LevelLoadsRestartsAndNextMovesNeitherLeakNorGrow) {
  const int operations = static_cast<int>(knob("DOGWORK_SOAK_LOADS", 300));
  const std::vector<int> levels = levelNumbers();
  ASSERT_FALSE(levels.empty());
  TempDir data("soak");
  {
    GameOptions o = testing::phoneGameOptions(data.path());
    auto game = makeGameRuntime(o);
    std::vector<std::string> errors;
    ASSERT_NE(game->startMain(errors), nullptr);
    Runtime& rt = game->runtime();
    auto frames = [&rt](int n) {
      for (int i = 0; i < n; ++i) rt.stepOnce(1.0f / 30.0f);
    };
    frames(2);
    LevelManager* manager = LevelManager::Instance();
    ASSERT_NE(manager, nullptr);

    // Warm-up: every level twice, so caches (templates, meshes, fonts) are full before measuring.
    const int warmUp = static_cast<int>(levels.size()) * 2;
    long afterWarmUp = 0;
    for (int i = 0; i < warmUp + operations; ++i) {
      if (i == warmUp) afterWarmUp = residentBytes();
      switch (i % 3) {
        case 0:
          manager->ChangeLevel(levels[static_cast<std::size_t>(i / 3) % levels.size()]);
          break;
        case 1:
          manager->RestartLevel();
          break;
        default:
          manager->NextLevel();
          break;
      }
      frames(3);
    }
    const double growth = static_cast<double>(residentBytes() - afterWarmUp) / (1024.0 * 1024.0);
    std::printf("[ soak     ] %d loads, restarts and next moves over %zu levels: resident memory %+.3f MB after warm-up\n",
                operations, levels.size(), growth);
    RecordProperty("growth_mb", std::to_string(growth));
    if (DOGWORK_RSS_MEANINGFUL) {
      EXPECT_LT(growth, 1.0);
    }
  }
  files().setAssetsRoot({});
  files().setDataDirOverride({});
}

}  // namespace
}  // namespace dw::reliability
