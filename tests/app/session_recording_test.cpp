// Recording and replay: a headless and a windowed session played back give the same analytics, store
// and final scene dump; damaged recordings and other format versions are refused.
#include "engine/app/session_recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/levels/game_run.h"

namespace dw {
namespace {

using testing::GameRun;

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int sh(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The analytics lines without their wall-clock stamps.
std::vector<std::string> eventsWithoutWallClock(const GameRun& run) {
  std::vector<std::string> out;
  for (auto e : run.eventObjects()) {
    e.erase("wall_time");
    out.push_back(e.dump());
  }
  return out;
}

// Replays `recording` headless in a fresh data folder and expects what `original` left behind.
void expectSameReplay(const GameRun& original, const std::filesystem::path& recording, const std::string& name) {
  GameRun replay(name);
  ASSERT_EQ(sh(GameRun::binary() + " run --headless --replay '" + recording.string() + "' --data-dir '" +
               replay.dir().string() + "' --dump-scene '" + (replay.dir() / "dump.json").string() + "' > /dev/null 2>&1"),
            0);
  EXPECT_EQ(eventsWithoutWallClock(replay), eventsWithoutWallClock(original));
  EXPECT_EQ(replay.prefs(), original.prefs());
  const std::string dump = read(replay.dir() / "dump.json");
  EXPECT_FALSE(dump.empty());
  EXPECT_TRUE(dump == read(original.dir() / "dump.json")) << "the final scene dumps differ";
}

TEST(SessionRecording, AHeadlessSessionReplaysToTheSameResult) {
  GameRun run("rec-headless");
  const auto recording = run.dir() / "session.jsonl";
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js", R"js({"at": 1.5, "tap": "Male_Drugs0607 (1)"})js",
                     R"js({"at": 2.0, "key": "P"})js"},
                    "--level 1 --seconds 15 --record '" + recording.string() + "'"),
            0)
      << run.output();
  ASSERT_EQ(run.events().size(), 3u);
  expectSameReplay(run, recording, "rec-headless-replay");
}

TEST(SessionRecording, AWindowedSessionWithItsOwnFrameTimesReplaysHeadless) {
  if (sh("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run: no display to be had";
  GameRun run("rec-window");
  // A bot plays the prototype level in the window at real frame times; the session is recorded and
  // dumped at its end.
  const int code = sh("SDL_VIDEODRIVER=x11 xvfb-run -a " + GameRun::binary() + " autoplay --scene Level/Prototype --window --data-dir '" +
                      run.dir().string() + "' --record '" + run.dir().string() + "' --dump-scene '" +
                      (run.dir() / "dump.json").string() + "' > '" + (run.dir() / "out.txt").string() + "' 2>&1");
  if (code != 0 && read(run.dir() / "out.txt").find("won") == std::string::npos) {
    GTEST_SKIP() << "no window could be opened under Xvfb: " << read(run.dir() / "out.txt");
  }
  ASSERT_EQ(code, 0) << read(run.dir() / "out.txt");
  const auto recording = run.dir() / "autoplay-Prototype.jsonl";
  auto parsed = [&] {
    std::string error;
    return Recording::load(recording, error);
  }();
  ASSERT_TRUE(parsed.has_value());
  float shortest = 1, longest = 0;
  for (const auto& f : parsed->frames) {
    shortest = std::min(shortest, f.dt);
    longest = std::max(longest, f.dt);
  }
  EXPECT_LT(shortest, longest) << "a window's frame times vary";
  expectSameReplay(run, recording, "rec-window-replay");
}

TEST(SessionRecording, DamagedAndForeignRecordingsAreRefused) {
  const std::string header =
      R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [450, 800], "level": 2, "scene": "", "store": {"LevelNum": 2}})";
  const std::string frame = R"({"dt": 0.0333, "p": [10, 20], "d": false, "h": [], "s": [450, 800]})";
  const std::string header2 = R"({"recording": "dogwork", "version": 2, "seed": 7, "screen": [450, 800], "level": 2, "store": {"LevelNum": 2}})";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // part of the message; empty: accepted
  };
  const Case cases[] = {
      {"sound", header + "\n" + frame + "\n" + R"({"dt": 0.02, "d": true, "k": ["P"]})" + "\n{\"end\": 2}\n", ""},
      // Version 2 leaves out a frame time that did not change.
      {"sound v2", header2 + "\n" + frame + "\n" + R"({"d": true, "k": ["P"], "x": "00c0ffee"})" + "\n{\"end\": 2}\n", ""},
      {"cut mid-line", header + "\n" + frame + "\n{\"dt\": 0.0", "cut off"},
      {"no end line", header + "\n" + frame + "\n", "incomplete"},
      {"wrong count", header + "\n" + frame + "\n{\"end\": 5}\n", "holds 1"},
      {"other version", R"({"recording": "dogwork", "version": 3, "seed": 7, "screen": [450, 800]})" "\n{\"end\": 0}\n",
       "version 3"},
      {"version 1 frame without dt",
       R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [450, 800]})" "\n" + frame + "\n{\"d\": true}\n{\"end\": 2}\n",
       "\"dt\""},
      {"first frame without dt", header2 + "\n{\"d\": true}\n{\"end\": 1}\n", "\"dt\""},
      {"hash not hex", header2 + "\n{\"dt\": 0.02, \"x\": \"12345g78\"}\n{\"end\": 1}\n", "\"x\""},
      {"hash too short", header2 + "\n{\"dt\": 0.02, \"x\": \"1234\"}\n{\"end\": 1}\n", "\"x\""},
      {"not a recording", "{\"at\": 0.5, \"tap\": [1, 2]}\n", "not a dogwork recording"},
      {"empty", "", "empty"},
      {"bad frame", header + "\n{\"dt\": -1}\n{\"end\": 1}\n", "\"dt\""},
      {"garbage", header + "\n\x01\x02\n", "not a JSON object"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto rec = Recording::parse(c.text, "r.jsonl", error);
    if (*c.reason == 0) {
      ASSERT_TRUE(rec.has_value()) << c.name << ": " << error;
      ASSERT_EQ(rec->frames.size(), 2u);
      EXPECT_EQ(rec->header.level, 2);
      EXPECT_EQ(rec->header.store, (std::vector<std::pair<std::string, int>>{{"LevelNum", 2}}));
      // A frame keeps what the frames before it set, and its own keys pressed only.
      EXPECT_EQ(rec->frames[1].pointer, Vec2(10, 20));
      EXPECT_TRUE(rec->frames[1].down);
      EXPECT_EQ(rec->frames[1].pressed, std::set<std::string>{"P"});
      EXPECT_TRUE(rec->frames[0].pressed.empty());
      if (rec->header.version == 2) {
        EXPECT_FLOAT_EQ(rec->frames[1].dt, 0.0333f);
        EXPECT_FALSE(rec->frames[0].stateHash.has_value());
        EXPECT_EQ(rec->frames[1].stateHash, 0x00c0ffeeu);
      }
      continue;
    }
    EXPECT_FALSE(rec.has_value()) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.rfind("r.jsonl:", 0), 0u) << c.name << ": " << error;
  }
}

// A replay whose scene does not end a frame as recorded stops there and names that frame: here the
// recording's hash of frame 40 is changed, as if the game had moved one object in that frame.
TEST(SessionRecording, AReplayThatGoesAnotherWayNamesTheFirstDifferingFrame) {
  GameRun run("rec-diverge");
  const auto recording = run.dir() / "session.jsonl";
  ASSERT_EQ(run.run({R"js({"at": 0.5, "tap": "stapToStartBtn"})js"}, "--level 1 --seconds 2 --record '" + recording.string() + "'"), 0)
      << run.output();
  std::vector<std::string> lines;
  {
    std::istringstream in(read(recording));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 41u);
  auto frame40 = nlohmann::json::parse(lines[40]);
  ASSERT_TRUE(frame40.contains("x"));
  const std::string changed = frame40["x"] == "00000000" ? "00000001" : "00000000";
  frame40["x"] = changed;
  lines[40] = frame40.dump();
  {
    std::ofstream out(run.dir() / "changed.jsonl");
    for (const auto& l : lines) out << l << "\n";
  }
  for (const auto& [file, code] : {std::pair{recording, 0}, std::pair{run.dir() / "changed.jsonl", 4}}) {
    GameRun replay("rec-diverge-replay");
    EXPECT_EQ(sh(GameRun::binary() + " run --headless --replay '" + file.string() + "' --data-dir '" + replay.dir().string() +
                 "' > '" + (replay.dir() / "out.txt").string() + "' 2>&1"),
              code)
        << read(replay.dir() / "out.txt");
    if (code == 4) {
      EXPECT_NE(read(replay.dir() / "out.txt").find("frame 40 of"), std::string::npos) << read(replay.dir() / "out.txt");
    }
  }
}

TEST(SessionRecording, TheProgramRefusesADamagedRecordingWithAClearMessage) {
  for (const char* text : {"{\"recording\": \"dogwork\", \"version\": 1, \"seed\": 1, \"screen\": [450, 800]}\n{\"dt\": 0.0",
                           "{\"recording\": \"dogwork\", \"version\": 9, \"seed\": 1, \"screen\": [450, 800]}\n{\"end\": 0}\n"}) {
    GameRun run("rec-refused");
    std::ofstream(run.dir() / "bad.jsonl") << text;
    EXPECT_EQ(sh(GameRun::binary() + " run --headless --replay '" + (run.dir() / "bad.jsonl").string() + "' --data-dir '" +
                 run.dir().string() + "' > '" + (run.dir() / "out.txt").string() + "' 2>&1"),
              2);
    EXPECT_NE(read(run.dir() / "out.txt").find("cannot replay: "), std::string::npos) << read(run.dir() / "out.txt");
  }
}

}  // namespace
}  // namespace dw
