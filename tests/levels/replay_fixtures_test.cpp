// Recorded sessions of every level (tests/fixtures/replays, made by scripts/record-replays) replayed
// through the real game: each must end every frame in the scene state it was recorded with, and
// reach the same analytics events and store keys. A change of behaviour fails here with the first
// frame that went another way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;
using nlohmann::json;

json readJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return json::parse(in, nullptr, false);
}

// Replays one fixture; fails at its first difference.
void expectSameReplay(const std::string& name) {
  const std::filesystem::path fixtures = std::filesystem::path(DOGWORK_SOURCE_DIR) / "tests/fixtures/replays";
  {
    const json expected = readJson(fixtures / (std::string(name) + ".expect.json"));
    ASSERT_TRUE(expected.is_object()) << "no " << name << ".expect.json";
    GameRun run(std::string("replay-") + name);
    const std::string cmd = GameRun::binary() + " run --headless --replay '" +
                            (fixtures / (std::string(name) + ".jsonl")).string() + "' --data-dir '" + run.dir().string() +
                            "' > '" + (run.dir() / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // The program's message names the first frame whose scene state differs from the recording.
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ASSERT_EQ(exitCode, 0) << run.output();

    std::vector<json> events = run.eventObjects();
    for (auto& e : events) e.erase("wall_time");
    const auto& want = expected["events"];
    for (std::size_t i = 0; i < std::max(events.size(), want.size()); ++i) {
      ASSERT_LT(i, events.size()) << "event " << i + 1 << " missing: " << want[i].dump();
      ASSERT_LT(i, want.size()) << "event " << i + 1 << " not recorded: " << events[i].dump();
      ASSERT_EQ(events[i], want[i]) << "event " << i + 1;
    }
    std::map<std::string, int> keys;
    for (const auto& [key, value] : expected["keys"].items()) keys[key] = value.get<int>();
    EXPECT_EQ(run.prefs(), keys);
  }
}

TEST(ReplayFixtures, EveryRecordedSessionReplaysAsRecorded) {
  for (const char* name : {"prototype", "k9-level1", "k9-level2", "k9-level3", "k9-level4", "k9-level5", "k9-level6",
                           "service-level1", "service-level2", "service-level3", "service-level4", "service-level5",
                           "service-level6", "dog-choice"}) {
    SCOPED_TRACE(name);
    expectSameReplay(name);
  }
}

}  // namespace
}  // namespace dw
