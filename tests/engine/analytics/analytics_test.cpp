/*
 * Exercises the analytics client against a real log file in a temporary folder, then its log
 * parser on plain text. Each fixture test makes a client, sends events and reads the file back,
 * either as parsed events or as raw text where the exact bytes matter. Time comes from a
 * `gameTime` member that the tests move by hand, so the expected game times are exact. The cases
 * cover events sent before `initialize`, a second session on the same file, a damaged last line
 * and a log that cannot be written.
 */
#include "engine/analytics/analytics.h"

#include <gtest/gtest.h>


#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/text_pattern.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// The client's clock reads `gameTime` through a captured `this`, so a client must not be used
// after its fixture is gone. Tests keep it in a local variable, which ends before the fixture
// does.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Silences the engine log for the length of a test; `TearDown` turns it back on for the tests
    // that follow.
    log::setQuiet(true);
    files.setDataDirOverride(temp / "data");
    device.seed(1);
  }
  void TearDown() override { log::setQuiet(false); }

  // A client on the test's folder whose game clock reads `gameTime`.
  std::unique_ptr<Analytics> makeClient() {
    auto client = std::make_unique<Analytics>(files, device);
    client->setGameClock([this] { return gameTime; });
    return client;
  }
  // Reads the file anew on each call, so the result shows what has reached the disk and not what
  // the client holds in memory.
  std::vector<AnalyticsEvent> events() { return Analytics::readLog(files, files.dataPath("analytics.jsonl")); }
  std::string logText() { return readFile(files.dataPath("analytics.jsonl")); }

  TempFolder temp;
  Files files;
  Device device;
  double gameTime = 0;
};

// Builds an expected event without wall time or value. Tests either turn the wall clock off or
// clear the field before they compare.
AnalyticsEvent progression(std::string session, std::int64_t seq, double gameTime, std::string status, std::string name) {
  return {std::move(session), seq, gameTime, std::nullopt, "progression", std::move(status), std::move(name), std::nullopt};
}

// The counterpart for design events, which carry a value but no status.
AnalyticsEvent design(std::string session, std::int64_t seq, double gameTime, std::string name, double value) {
  return {std::move(session), seq, gameTime, std::nullopt, "design", std::nullopt, std::move(name), value};
}

TEST_F(AnalyticsTest, EachEventIsOnDiskBeforeTheNextCall) {
  auto client = makeClient();
  client->initialize();
  const std::string session = client->sessionId();
  // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(testing::matchesWhole(session, "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));

  // The client stays open: every read below sees what the system has, as a crash right now would leave it.
  struct Step {
    std::function<void(Analytics&)> send;
    AnalyticsEvent expected;
  };
  // The sequence numbers run across both event kinds. The value 0.1f has to compare equal to 0.1
  // after its trip through the file.
  const Step steps[] = {
      {[](Analytics& a) { a.progressionStart("k9_level_1"); }, progression(session, 1, 0.5, "start", "k9_level_1")},
      {[](Analytics& a) { a.designEvent("k9_playtime", 10.25f); }, design(session, 2, 1.0, "k9_playtime", 10.25)},
      {[](Analytics& a) { a.progressionComplete("k9_level_1"); }, progression(session, 3, 1.5, "complete", "k9_level_1")},
      {[](Analytics& a) { a.designEvent("gold_playtime", 0.1f); }, design(session, 4, 2.0, "gold_playtime", 0.1)},
      {[](Analytics& a) { a.progressionFail("gold_level_3"); }, progression(session, 5, 2.5, "fail", "gold_level_3")},
  };
  std::vector<AnalyticsEvent> expected;
  for (const Step& step : steps) {
    // Moved on before sending, so the first event carries 0.5 and the fifth 2.5.
    gameTime += 0.5;
    step.send(*client);
    expected.push_back(step.expected);
    std::vector<AnalyticsEvent> written = events();
    ASSERT_EQ(written.size(), expected.size());
    for (AnalyticsEvent& event : written) {
      ASSERT_TRUE(event.wallTime);
      EXPECT_TRUE(testing::matchesWhole(*event.wallTime, R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")) << *event.wallTime;
      // The real time differs on each run, so only its format is checked; clearing it lets the
      // whole event be compared.
      event.wallTime.reset();
    }
    // Compares the full list after each step, which also shows that earlier lines are left
    // unchanged.
    EXPECT_EQ(written, expected);
  }
  EXPECT_EQ(client->eventCount(), 5);
}

TEST_F(AnalyticsTest, LineLayoutWithTheWallClockOff) {
  auto client = makeClient();
  client->setWallClockEnabled(false);
  client->initialize();
  gameTime = 12.5;
  client->progressionStart("k9_level_2");
  client->designEvent("k9_playtime", 3.0f);
  const std::string session = client->sessionId();
  // Fixes the raw text: key order, a null for the absent wall time, and 3.0 with its decimal. A
  // field that does not apply is left out entirely, such as `value` for a progression event.
  EXPECT_EQ(logText(),
            "{\"session\":\"" + session + "\",\"seq\":1,\"game_time\":12.5,\"wall_time\":null,\"kind\":\"progression\","
            "\"status\":\"start\",\"name\":\"k9_level_2\"}\n"
            "{\"session\":\"" + session + "\",\"seq\":2,\"game_time\":12.5,\"wall_time\":null,\"kind\":\"design\","
            "\"name\":\"k9_playtime\",\"value\":3.0}\n");
}

TEST_F(AnalyticsTest, EventsBeforeInitializeAreWrittenByIt) {
  auto client = makeClient();
  client->setWallClockEnabled(false);
  gameTime = 1;
  client->progressionStart("gold_level_1");
  gameTime = 2;
  client->designEvent("gold_playtime", 4.5f);
  // Before `initialize` the events are counted but no file is created.
  EXPECT_FALSE(fs::exists(files.dataPath("analytics.jsonl")));
  EXPECT_EQ(client->eventCount(), 2);

  // Set to a later time on purpose: the two waiting events must keep times 1 and 2, when they were
  // sent, and not take 3 from the moment of writing.
  gameTime = 3;
  client->initialize();
  client->progressionComplete("gold_level_1");
  const std::string session = client->sessionId();
  const std::vector<AnalyticsEvent> expected = {
      progression(session, 1, 1, "start", "gold_level_1"),
      design(session, 2, 2, "gold_playtime", 4.5),
      progression(session, 3, 3, "complete", "gold_level_1"),
  };
  EXPECT_EQ(events(), expected);
}

TEST_F(AnalyticsTest, ANewSessionAppendsAndStartsAfterAPartialLine) {
  // The file ends in the middle of a line, without a newline. Appending straight to it would merge
  // the first new event into the broken line and lose both.
  writeFile(files.dataPath("analytics.jsonl"), "{\"session\":\"old\",\"seq\":1,\"kind\":\"progression\"}\n{\"session\":\"old\",\"se");
  auto client = makeClient();
  client->setWallClockEnabled(false);
  client->initialize();
  client->progressionStart("k9_level_4");
  client->progressionStart("k9_level_5");

  const std::string text = logText();
  // A newline must separate the old fragment from the new session's first event.
  EXPECT_NE(text.find("\"se\n{\"session\":\"" + client->sessionId() + "\",\"seq\":1,"), std::string::npos) << text;
  const std::vector<AnalyticsEvent> written = events();
  ASSERT_EQ(written.size(), 3u) << "the partial line is skipped, the earlier complete one kept";
  EXPECT_EQ(written[0].session, "old");
  EXPECT_EQ(written[1].name, "k9_level_4");
  EXPECT_EQ(written[2].seq, 2);

  auto next = makeClient();
  next->initialize();
  next->progressionFail("k9_level_5");
  EXPECT_NE(next->sessionId(), client->sessionId());
  // One old event, two from the first client and one from this one; the fragment still counts for
  // nothing.
  EXPECT_EQ(events().size(), 4u);
  EXPECT_EQ(logText().find("\n\n"), std::string::npos) << "a clean end gets no blank line";
  EXPECT_EQ(events().back().seq, 1) << "each session counts from 1";
}

TEST_F(AnalyticsTest, AnUnwritableLogNeverStopsTheGame) {
  struct Case {
    const char* kind;
    std::function<void(Files&, const fs::path&)> block;
  };
  const Case cases[] = {
      {"data folder under a file",
       [](Files& files, const fs::path& root) {
         writeFile(root / "blocker", "x");
         files.setDataDirOverride(root / "blocker" / "data");
       }},
      {"a folder where the log should be", [](Files& files, const fs::path&) { fs::create_directories(files.dataPath("analytics.jsonl")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case starts from the normal folder again, because the first one redirects the data
    // folder.
    files.setDataDirOverride(temp / "data");
    c.block(files, temp.path());
    auto client = makeClient();
    EXPECT_NO_THROW({
      client->initialize();
      client->progressionStart("k9_level_6");
      client->designEvent("k9_playtime", 1.0f);
      client->progressionComplete("k9_level_6");
    });
    // Events count as sent even though none of them could be stored.
    EXPECT_EQ(client->eventCount(), 3);
  }
}

// Only the line with seq 7 survives. The others are an empty line, text that is not JSON, an
// array, a sequence number given as text, one too large for 64 bits, and a line cut off before its
// end.
TEST(AnalyticsLog, ParsingSkipsWhatIsNotAnEvent) {
  const std::string text =
      "\n"
      "not json\n"
      "[1,2]\n"
      "{\"session\":\"s\",\"seq\":\"one\"}\n"
      "{\"session\":\"s\",\"seq\":288801166223800878824611,\"kind\":\"design\",\"name\":\"n\"}\n"
      "{\"session\":\"s\",\"seq\":7,\"game_time\":1.5,\"wall_time\":null,\"kind\":\"design\",\"name\":\"n\",\"value\":2.5}\n"
      "{\"session\":\"s\",\"seq\":8";
  const std::vector<AnalyticsEvent> expected = {design("s", 7, 1.5, "n", 2.5)};
  EXPECT_EQ(Analytics::parseLog(text), expected);
}

}  // namespace
}  // namespace dw
