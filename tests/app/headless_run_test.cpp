// The headless runner end to end on the fixture scene in tests/fixtures/runner: a script taps the
// fixture button, the probe behind it counts, rolls a random number, writes the store and analytics,
// and the dump shows it all.
#include "engine/app/headless_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/analytics/analytics.h"
#include "engine/app/frame_stats.h"
#include "engine/scene/reflect.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "engine/storage/progress_store.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using dw::testing::TempFolder;
using nlohmann::json;

const fs::path kFixture = fs::path(DOGWORK_SOURCE_DIR) / "tests/fixtures/runner";

// Counts clicks of the fixture button; reports through the services a game uses.
class RunnerProbe : public Component {
 public:
  // Switched on by Count() at the last click needed; fixtureRun() names this object in
  // untilActive, so that switch is what ends the run.
  Ref<GameObject> doneMarker;
  int clicksToFinish = 2;
  int clicks = 0;
  float lastRoll = 0;
  // Stops game time from within the first frame, which the paused cases below rely on.
  bool pauseAtStart = false;

  // The analytics are initialized before the first event is sent. The start event is the first of
  // the three that the log test expects.
  void start() override {
    if (pauseAtStart) Runtime::current().time().timeScale = 0;
    Analytics* analytics = Runtime::current().service<Analytics>();
    analytics->initialize();
    analytics->progressionStart("runner_fixture");
  }
  // The roll comes from the Device service, so the seed decides it, and it goes into the analytics
  // as the event's value. That is how two seeds come to give different logs.
  void Count() {
    ++clicks;
    lastRoll = Runtime::current().service<Device>()->randomFloat(0, 1);
    Runtime::current().service<ProgressStore>()->setInt("Clicks", clicks);
    Runtime::current().service<Analytics>()->designEvent("click", lastRoll);
    // A marker that is not set is skipped, and clicks beyond the limit only switch it on again.
    if (clicks >= clicksToFinish && doneMarker.get()) doneMarker.get()->setActive(true);
  }
};

// The strings given here are the names that the dump shows and that the tests look up, so a
// renamed entry must be renamed there as well.
void registerRunnerTypes(TypeRegistry& registry) {
  registry.add<RunnerProbe>("RunnerProbe")
      .field("doneMarker", &RunnerProbe::doneMarker)
      .field("clicksToFinish", &RunnerProbe::clicksToFinish)
      .field("clicks", &RunnerProbe::clicks)
      .field("lastRoll", &RunnerProbe::lastRoll)
      .field("pauseAtStart", &RunnerProbe::pauseAtStart)
      .method("Count", &RunnerProbe::Count);
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  // A run that ends well by itself: the script's taps bring up doneMarker within the 5 s timeout.
  // The tests change single options from here. What the run writes goes to `data`, so each run
  // needs a folder of its own to start without an earlier store or log.
  HeadlessOptions fixtureRun(const fs::path& data, std::uint32_t seed) const {
    HeadlessOptions o;
    o.game.assetsDir = kFixture;
    o.game.dataDir = data;
    o.game.seed = seed;
    o.game.registerGameTypes = &registerRunnerTypes;
    o.game.start.levelKey = "LevelNum";
    o.script = kFixture / "taps.jsonl";
    o.untilActive = "doneMarker";
    o.timeout = 5;
    o.dumpScene = data / "dump.json";
    return o;
  }
  // The object behind files() outlives the test, so the fixture's assets root is cleared for the
  // tests that follow.
  void TearDown() override { files().setAssetsRoot({}); }
};

// The result points into `dump`, which must outlive it. It is null when no object has this path,
// and the first match when several do.
const json* findObject(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

// Works as findObject() does: a pointer into `object`, the first component of the type, or null.
const json* findComponent(const json& object, const std::string& type) {
  for (const json& c : object["components"]) {
    if (c["type"] == type) return &c;
  }
  return nullptr;
}

// The analytics log without its wall-clock stamps.
std::string analyticsWithoutWallClock(const fs::path& data) {
  std::string out;
  // Each event is taken by value, so its stamp can be dropped before it is formatted again; what
  // is left can be compared as text between runs.
  for (AnalyticsEvent e : Analytics::readLog(files(), data / "analytics.jsonl")) {
    e.wallTime.reset();
    out += Analytics::formatLine(e) + "\n";
  }
  return out;
}

TEST_F(HeadlessRunTest, ScriptTapsTheFixtureButtonAndTheDumpStoreAndLogShowIt) {
  TempFolder data;
  HeadlessOptions options = fixtureRun(data.path(), 7);
  options.game.level = 4;
  const HeadlessResult result = runHeadless(options);
  ASSERT_EQ(result.exitCode, 0) << result.message;
  // The second tap starts at 1.0 s (frame 60); its release, and so the click, comes a frame later.
  EXPECT_EQ(result.frames, 61u) << result.message;

  const json dump = json::parse(dw::testing::readFile(data / "dump.json"));
  EXPECT_EQ(dump["frame"], 61);
  const json* probe = findObject(dump, "Main/probe");
  ASSERT_NE(probe, nullptr);
  const json* counter = findComponent(*probe, "RunnerProbe");
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->at("fields")["clicks"], 2);  // the tap at [10, 10] missed the button
  // A reference to an object is dumped as the path of that object.
  EXPECT_EQ(counter->at("fields")["doneMarker"], "Main/probe/doneMarker");
  const json* marker = findObject(dump, "Main/probe/doneMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->at("activeInHierarchy"), true);

  // A new store over the same files() reads back what the run saved: the clicks from Count() and
  // the level under the key given as levelKey.
  ProgressStore store(files());
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, int>>{{"Clicks", 2}, {"LevelNum", 4}}));

  const auto events = Analytics::readLog(files(), data / "analytics.jsonl");
  // One start event from start() and one click event for each of the two hits.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].status, "start");
  EXPECT_EQ(events[1].name, "click");
  EXPECT_GT(events[2].gameTime, events[1].gameTime);
  EXPECT_TRUE(events[2].wallTime.has_value());
}

TEST_F(HeadlessRunTest, SameSeedAndScriptGiveTheSameDumpAndAnalytics) {
  TempFolder first, second, otherSeed;
  ASSERT_EQ(runHeadless(fixtureRun(first.path(), 42)).exitCode, 0);
  ASSERT_EQ(runHeadless(fixtureRun(second.path(), 42)).exitCode, 0);
  ASSERT_EQ(runHeadless(fixtureRun(otherSeed.path(), 43)).exitCode, 0);

  const std::string dump = dw::testing::readFile(first / "dump.json");
  ASSERT_FALSE(dump.empty());
  // The comparison is by exact text, so even a different order of objects or fields would fail it.
  EXPECT_EQ(dump, dw::testing::readFile(second / "dump.json"));
  const std::string log = analyticsWithoutWallClock(first.path());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log, analyticsWithoutWallClock(second.path()));
  // The seed reaches the game's random numbers and the session id.
  EXPECT_NE(log, analyticsWithoutWallClock(otherSeed.path()));
}

TEST_F(HeadlessRunTest, StatsFileHasALinePerFrameAndLeavesTheRunAsItWas) {
  TempFolder plain, measured;
  ASSERT_EQ(runHeadless(fixtureRun(plain.path(), 42)).exitCode, 0);
  HeadlessOptions options = fixtureRun(measured.path(), 42);
  // The seed and script match the plain run, so a difference between the dumps could come only
  // from the measuring.
  options.stats = measured / "stats.csv";
  const HeadlessResult result = runHeadless(options);
  ASSERT_EQ(result.exitCode, 0) << result.message;
  EXPECT_EQ(dw::testing::readFile(plain / "dump.json"), dw::testing::readFile(measured / "dump.json"));

  std::istringstream lines(dw::testing::readFile(measured / "stats.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, FrameStatsFile::header());
  std::uint64_t frames = 0;
  double physics = 0;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    double f[11] = {};
    // sscanf returns the number of values it converted, so 11 means that no column was empty or
    // unreadable.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf", &f[0], &f[1], &f[2], &f[3], &f[4],
                          &f[5], &f[6], &f[7], &f[8], &f[9], &f[10]), 11);
    // Frames are numbered from 1 without gaps. The margin in the next check covers rounding: with
    // 3 decimals each of the three numbers can be off by 0.0005, together 0.0015, which is below
    // 0.002.
    EXPECT_EQ(f[0], static_cast<double>(++frames));
    // The game's update and physics happen inside the frame's wall time (3 decimals each).
    EXPECT_LE(f[3] + f[4], f[1] + 0.002);
    physics += f[4];
  }
  EXPECT_EQ(frames, result.frames);
  EXPECT_GT(physics, 0.0);  // the fixed steps are counted as physics

  // A stats file that cannot be opened refuses the run with exit code 2, and the message names the
  // path.
  options.stats = measured / "no such folder" / "stats.csv";
  const HeadlessResult refused = runHeadless(options);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.message.find("no such folder"), std::string::npos) << refused.message;
}

TEST_F(HeadlessRunTest, EndingsAndTheirExitCodes) {
  struct Case {
    std::string name;
    // Gets the data folder too, so that a case can write a script of its own there.
    std::function<void(HeadlessOptions&, const fs::path& data)> change;
    // 0 when the run ended as asked, 3 on a timeout, 2 when the options, the assets or the script
    // stop it.
    int exitCode;
    std::string message;  // part of it
  };
  // The frame counts follow from 60 frames a second: 0.5 s is 30 frames and 0.25 s is 15. The NaN
  // cases need a check of their own kind, as a NaN makes every ordered comparison false and a test
  // such as `timeout <= 0` would let it through.
  const std::vector<Case> cases = {
      {"seconds end the run", [](HeadlessOptions& o, const fs::path&) { o.untilActive.reset(); o.seconds = 0.5; },
       0, "ran 0.500 s of game time (30 frames)"},
      {"timeout", [](HeadlessOptions& o, const fs::path&) { o.untilActive = "neverThere"; o.timeout = 0.25; },
       3, "timeout: 0.25 s of run time passed (frame 15"},
      {"a paused game still times out",
       [](HeadlessOptions& o, const fs::path&) {
         o.mainTemplate = "Paused";  // time scale 0 from the first frame
         o.script.reset();
         o.untilActive.reset();
         o.seconds = 2;
         // Game time stands still here, so the timeout has to count run time: 1 s passes before
         // the 2 s asked for.
         o.timeout = 1;
       },
       3, "waiting for 2 s of run time"},
      {"seconds count paused frames too",
       [](HeadlessOptions& o, const fs::path&) {
         o.mainTemplate = "Paused";
         o.script.reset();
         o.untilActive.reset();
         // Half a second of run time is 30 frames, but only the first moved the game clock, by
         // 1/60 = 0.017 s.
         o.seconds = 0.5;
       },
       0, "ran 0.500 s (30 frames), 0.017 s of it game time (the rest paused)"},  // the first frame ran
      {"missing target",
       [](HeadlessOptions& o, const fs::path& data) {
         // Both lines parse. The second fails only when its tap is due and the object is looked
         // up, and the message still names its line.
         dw::testing::writeFile(data / "s.jsonl", "{\"at\": 0.1, \"tap\": \"tapButton\"}\n{\"at\": 0.2, \"tap\": \"nope\"}\n");
         o.script = data / "s.jsonl";
       },
       2, "s.jsonl:2: tap: no object \"nope\" is active"},
      {"malformed script line",
       [](HeadlessOptions& o, const fs::path& data) {
         dw::testing::writeFile(data / "s.jsonl", "# c\n{\"at\": 0.1, \"tapp\": [1, 1]}\n");
         o.script = data / "s.jsonl";
       },
       2, "s.jsonl:2: unknown key \"tapp\""},
      {"missing script", [](HeadlessOptions& o, const fs::path& data) { o.script = data / "none.jsonl"; }, 2,
       "cannot read the input script"},
      {"missing main template", [](HeadlessOptions& o, const fs::path&) { o.mainTemplate = "NoSuchScene"; }, 2,
       "cannot start the \"NoSuchScene\" template"},
      {"no way to end", [](HeadlessOptions& o, const fs::path&) { o.untilActive.reset(); }, 2,
       "needs --seconds T or --until-active NAME"},
      {"NaN timeout would never end", [](HeadlessOptions& o, const fs::path&) { o.timeout = std::nan(""); }, 2,
       "--timeout must be a number above 0"},
      {"NaN seconds", [](HeadlessOptions& o, const fs::path&) { o.seconds = std::nan(""); }, 2,
       "--seconds must be a number >= 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder data;
    HeadlessOptions options = fixtureRun(data.path(), 1);
    // Applied last, so that a case overrides the options of the common run.
    c.change(options, data.path());
    const HeadlessResult result = runHeadless(options);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.message;
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  }
}

}  // namespace
}  // namespace dw
