// The control protocol end to end: control lines on stdin of the real program, state lines on its
// stdout, on the real templates.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using nlohmann::json;
using testing::GameRun;

// Runs `dogwork run --headless --control stdio` on `input` (written as is, so it may end mid-line).
struct Controlled {
  // Stays -1 when the program does not end by a normal exit, so a check for 0 fails then too.
  int exitCode = -1;
  std::vector<json> lines;  // every stdout line, state or error
};

// Blocks until the program has ended, so the whole input is fixed before the first state line is
// seen; a test cannot react to what it reads. The shell redirects the three streams to files in
// the run's folder, and the single quotes let the paths hold spaces but not a single quote.
Controlled control(GameRun& run, const std::string& input, const std::string& flags = "--level 2") {
  // The unnamed stream closes at the end of this statement, which flushes the input to disk before
  // the program opens it.
  std::ofstream(run.dir() / "in.txt") << input;
  const std::string cmd = GameRun::binary() + " run --headless --control stdio --seed 3 --data-dir '" +
                          run.dir().string() + "' " + flags + " < '" + (run.dir() / "in.txt").string() + "' > '" +
                          (run.dir() / "out.txt").string() + "' 2> '" + (run.dir() / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  Controlled c;
  // std::system gives a wait status rather than an exit code, and WEXITSTATUS means something only
  // after WIFEXITED.
  c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(run.dir() / "out.txt");
  // With exceptions off, a line that is not JSON becomes a discarded value. It still takes its
  // place in the list, so the line counts in the tests include it.
  for (std::string line; std::getline(out, line);) c.lines.push_back(json::parse(line, nullptr, false));
  return c;
}

TEST(ControlProtocol, StateLinesFollowTheFramesAndShowWatchedObjects) {
  GameRun run("ctl-state");
  const auto c = control(run, "{\"watch\": [\"player\", \"tag:Barrier\", \"nowhere\"]}\n{\"tap\": \"tapToStartBtn\"}\n"
                              "{\"advance\": 30}\n{\"dump\": true}\n{\"quit\": true}\n");
  ASSERT_EQ(c.exitCode, 0);
  ASSERT_EQ(c.lines.size(), 5u);
  std::vector<int> frames;
  for (const auto& l : c.lines) frames.push_back(l.value("frame", -1));
  // Frame 1 is reported before any control line is read. The watch then runs frame 2, the tap
  // frame 3, the advance 3 + 30 = 33 and the dump 34; the quit adds no line, so five control lines
  // give five states.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 33, 34}));
  EXPECT_EQ(c.lines[0]["screen"], json({1080, 1920}));
  // The first line names every active object as newly active; the level sends its start event in its
  // first frame, and each event is reported once.
  EXPECT_FALSE(c.lines[0]["activated"].empty());
  EXPECT_TRUE(c.lines[2]["events"].empty());
  const auto& events = c.lines[1]["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "k9_level_2");
  EXPECT_FALSE(events[0].contains("wall_time"));
  // Watched: the dog, the four barriers by tag, and a name that matches nothing.
  const auto& watched = c.lines[3]["watched"];
  // Entries follow the order of the watch list: index 0 is the player, 1 to 4 are the barriers and
  // 5 is the missing name.
  ASSERT_EQ(watched.size(), 6u);
  EXPECT_EQ(watched[0]["path"], "Main/LevelRoot/Level2(Clone)/player");
  EXPECT_GT(watched[0]["position"][2].get<double>(), 0.5);  // the dog runs after the start
  // The name is the watch string as it was sent, so all the barriers share it and the path tells
  // them apart.
  EXPECT_EQ(watched[1]["name"], "tag:Barrier");
  EXPECT_EQ(watched[5], json({{"name", "nowhere"}, {"found", false}}));
  EXPECT_TRUE(c.lines[4].contains("dump"));
  // A dump belongs to the one line that answers its request, so the line before it has none.
  EXPECT_FALSE(c.lines[3].contains("dump"));
}

TEST(ControlProtocol, BadLinesGetOneErrorEachAndTheFrameWaits) {
  struct Case {
    const char* name;
    const char* line;
    const char* error;  // part of the message
  };
  const Case cases[] = {
      {"malformed JSON", "{\"tap\": ", "not valid JSON"},
      {"not an object", "[1, 2]", "must be a JSON object"},
      {"unknown action", "{\"jump\": true}", "unknown key \"jump\""},
      {"bad target", "{\"tap\": [1]}", "[x, y]"},
      {"missing target", "{\"tap\": \"noSuchObject\"}", "no object \"noSuchObject\""},
      {"bad advance", "{\"advance\": 0}", "\"advance\""},
      {"bad fields", "{\"fields\": \"some\"}", "\"fields\" must be true"},
  };
  for (const Case& k : cases) {
    // Gives each case its own folder name, 0 to 6. The index comes from the address, so k must
    // stay a reference into the array and not become a copy.
    GameRun run(std::string("ctl-bad-") + std::to_string(&k - cases));
    const auto c = control(run, std::string(k.line) + "\n{}\n{\"quit\": true}\n");
    ASSERT_EQ(c.exitCode, 0) << k.name;
    // The lines are the state of frame 1, the error, and the state that the empty object brings;
    // the error still carries frame 1.
    ASSERT_EQ(c.lines.size(), 3u) << k.name;
    EXPECT_EQ(c.lines[1]["frame"], 1) << k.name;
    EXPECT_NE(c.lines[1].value("error", "").find(k.error), std::string::npos) << k.name << ": " << c.lines[1];
    EXPECT_EQ(c.lines[2]["frame"], 2) << k.name << ": the frame advances only on the good line";
  }
}

// A client that keeps the fields of the lines before sees, at every line, what a line with every field
// shows.
TEST(ControlProtocol, ChangedFieldsAddUpToEveryField) {
  // Both sessions use the same seed and input apart from the fields setting, so their lines can be
  // compared one to one.
  auto session = [](const std::string& name, const std::string& fields) {
    GameRun run(name);
    std::string input = "{\"watch\": [\"player\", \"tag:Barrier\", \"tapToStartBtn\", \"losePanel\"]" + fields +
                        "}\n{\"tap\": \"tapToStartBtn\"}\n";
    // Every tenth line jumps 7 frames, so changes must add up over skipped frames too: 36 single
    // steps and 4 jumps go from frame 3 to 3 + 36 + 28 = 67.
    for (int i = 0; i < 40; ++i) input += i % 10 == 9 ? "{\"advance\": 7}\n" : "{}\n";
    return control(run, input + "{\"quit\": true}\n");
  };
  const Controlled every = session("ctl-fields-all", "");
  const Controlled changed = session("ctl-fields-changed", ", \"fields\": \"changed\"");
  ASSERT_EQ(every.exitCode, 0);
  ASSERT_EQ(changed.exitCode, 0);
  ASSERT_EQ(every.lines.size(), changed.lines.size());
  std::map<std::string, json> known;  // components by watch name and path, fields added up
  std::size_t fieldsSent = 0, fieldsShown = 0;
  for (std::size_t i = 1; i < every.lines.size(); ++i) {
    const json& full = every.lines[i]["watched"];
    const json& part = changed.lines[i]["watched"];
    ASSERT_EQ(full.size(), part.size()) << "line " << i;
    for (std::size_t w = 0; w < full.size(); ++w) {
      if (!full[w]["found"]) continue;
      ASSERT_EQ(part[w].value("path", ""), full[w]["path"]) << "line " << i;
      EXPECT_EQ(part[w]["position"], full[w]["position"]) << "line " << i;
      json& components = known[full[w]["name"].get<std::string>() + " " + full[w]["path"].get<std::string>()];
      auto types = [](const json& list) {
        std::vector<std::string> out;
        for (const json& c : list) out.push_back(c["type"]);
        return out;
      };
      // On first sight, or when the component types differ, the entry is taken over whole;
      // otherwise the kept fields stay and only the sent ones are laid over them.
      if (components.is_null() || types(components) != types(part[w]["components"])) components = part[w]["components"];
      for (std::size_t c = 0; c < components.size(); ++c) {
        components[c]["fields"].update(part[w]["components"][c]["fields"]);
        fieldsSent += part[w]["components"][c]["fields"].size();
        fieldsShown += full[w]["components"][c]["fields"].size();
      }
      // A field that changed without being sent shows up here, because the kept copy would still
      // hold its old value.
      EXPECT_EQ(components, full[w]["components"]) << "line " << i << ", " << full[w]["path"];
    }
  }
  EXPECT_LT(fieldsSent * 2, fieldsShown) << "most fields stay as they were";
}

TEST(ControlProtocol, ABadActionBesideAGoodOneAppliesNeither) {
  GameRun run("ctl-partial");
  // There is no quit here: the end of the input ends the run, still with exit code 0. Four lines
  // come out: frame 1, one error for the whole action list, and one state for each empty object.
  const auto c = control(run, "{\"actions\": [{\"tap\": \"tapToStartBtn\"}, {\"tap\": \"noSuchObject\"}]}\n{}\n{}\n");
  ASSERT_EQ(c.exitCode, 0);
  ASSERT_EQ(c.lines.size(), 4u);
  EXPECT_TRUE(c.lines[1].contains("error"));
  EXPECT_TRUE(c.lines[3]["events"].empty()) << "the start tap was not applied";
}

TEST(ControlProtocol, InputClosedMidLineEndsTheRunWithTheStoreWritten) {
  GameRun run("ctl-eof");
  const auto c = control(run, "{\"tap\": \"tapToStartBtn\"}\n{\"advance\": 5}\n{\"tap\": [10, ", "--level 2");
  ASSERT_EQ(c.exitCode, 0);
  ASSERT_EQ(c.lines.size(), 3u);
  // 1 + 1 for the tap + 5 for the advance = 7. The cut-off third line runs no frame and gets no
  // error line.
  EXPECT_EQ(c.lines[2]["frame"], 7);
  const auto prefs = run.prefs();
  EXPECT_EQ(prefs.count("K9"), 1u) << "the level started and wrote its key before the end";
  EXPECT_EQ(run.events().size(), 1u);
}

TEST(ControlProtocol, ThePythonClientWinsTheRunningCourse) {
  if (std::system("python3 -c 'import json' > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 here";
  GameRun run("ctl-python");
  const std::string cmd = "python3 '" + std::string(DOGWORK_SOURCE_DIR) + "/tools/dogwork_control.py' --binary '" +
                          GameRun::binary() + "' --data-dir '" + run.dir().string() + "' > '" +
                          (run.dir() / "py.txt").string() + "' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  std::ifstream in(run.dir() / "py.txt");
  std::stringstream out;
  // The output is read before the status is checked, so that a failure can print what the client
  // said.
  out << in.rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.str();
  EXPECT_NE(out.str().find("running course: won"), std::string::npos) << out.str();
  EXPECT_EQ(run.events().back(), "progression:complete:k9_level_2");
}

}  // namespace
}  // namespace dw
