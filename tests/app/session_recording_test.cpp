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

// A file that cannot be opened gives an empty string, not an error, so callers that compare two
// files must rule out empty content themselves.
std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns the shell's exit code, or -1 if the shell could not be started or did not exit normally.
// A program that is not found shows up as the shell's 127.
int sh(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The analytics lines without their wall-clock stamps.
std::vector<std::string> eventsWithoutWallClock(const GameRun& run) {
  std::vector<std::string> out;
  // Iterates by value, so erasing the stamp changes a copy only. The stamp differs from run to
  // run; everything else, order included, has to match.
  for (auto e : run.eventObjects()) {
    e.erase("wall_time");
    out.push_back(e.dump());
  }
  return out;
}

// Replays `recording` headless in a fresh data folder and expects what `original` left behind.
void expectSameReplay(const GameRun& original, const std::filesystem::path& recording, const std::string& name) {
  GameRun replay(name);
  // The original run must already have left dump.json in its own folder for the comparison below.
  // A failed ASSERT leaves only this helper, not the calling test.
  ASSERT_EQ(sh(GameRun::binary() + " run --headless --replay '" + recording.string() + "' --data-dir '" +
               replay.dir().string() + "' --dump-scene '" + (replay.dir() / "dump.json").string() + "' > /dev/null 2>&1"),
            0);
  EXPECT_EQ(eventsWithoutWallClock(replay), eventsWithoutWallClock(original));
  EXPECT_EQ(replay.prefs(), original.prefs());
  const std::string dump = read(replay.dir() / "dump.json");
  // read() returns an empty string for a missing file, so without this check two missing dumps
  // would count as equal.
  EXPECT_FALSE(dump.empty());
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not two entire
  // scene dumps.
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
  // Pins the number of events, so that an empty session cannot pass by matching an equally empty
  // replay.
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
  // A failing exit code without "won" in the output is taken as a missing window and skips the
  // test. With "won" in it the bot did play, so the failure goes on to the ASSERT.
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
  // The starting values make an empty recording fail, since 1 < 0 is false. A recording with one
  // fixed step fails too, because both ends up equal. Only varying times show that the replay has
  // to use the recorded dt of each frame.
  float shortest = 1, longest = 0;
  for (const auto& f : parsed->frames) {
    shortest = std::min(shortest, f.dt);
    longest = std::max(longest, f.dt);
  }
  EXPECT_LT(shortest, longest) << "a window's frame times vary";
  expectSameReplay(run, recording, "rec-window-replay");
}

TEST(SessionRecording, DamagedAndForeignRecordingsAreRefused) {
  // The level and the store entry are both 2 because the checks on accepted rows look for these
  // values; header2 has to carry the same ones.
  const std::string header =
      R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [450, 800], "level": 2, "scene": "", "store": {"LevelNum": 2}})";
  const std::string frame = R"({"dt": 0.0333, "p": [10, 20], "d": false, "h": [], "s": [450, 800]})";
  const std::string header2 = R"({"recording": "dogwork", "version": 2, "seed": 7, "screen": [450, 800], "level": 2, "store": {"LevelNum": 2}})";
  // Leaves out the pointer on purpose: the parsed frame must take over (10, 20) from the frame
  // before it.
  const std::string second = R"({"dt": 0.02, "d": true, "k": ["P"]})";
  auto withHeader = [&](const std::string& head, const std::string& rest) { return head + "\n" + rest; };
  // Builds a header that is valid apart from the fields passed in, so a refusal can only come from
  // those. The values used are just past 32 bits and would wrap to plausible ones: 4294967298 to 2
  // and 4294967301 to 5.
  auto headerWith = [](const std::string& fields) {
    return R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [450, 800], )" + fields + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    const char* reason;  // part of the message; empty: accepted
    const char* early = "";  // accepted, and this says why it ended early
  };
  // Each accepted row must yield the same two frames, as one set of checks serves them all; in
  // "cut mid-line" the torn third frame is dropped. A cut inside the header is refused, since
  // nothing can be played without it. In the range rows 1e39 fits a double but not a float, while
  // 1e9999 fits neither and already fails as JSON.
  const Case cases[] = {
      {"sound", header + "\n" + frame + "\n" + second + "\n{\"end\": 2}\n", ""},
      // Version 2 leaves out a frame time that did not change.
      {"sound v2", header2 + "\n" + frame + "\n" + R"({"d": true, "k": ["P"], "x": "00c0ffee"})" + "\n{\"end\": 2}\n", ""},
      {"cut mid-line", header + "\n" + frame + "\n" + second + "\n{\"dt\": 0.0", "", "cut off"},
      {"no end line", header + "\n" + frame + "\n" + second + "\n", "", "no end line"},
      {"header cut", header.substr(0, 20), "cut off"},
      {"wrong count", header + "\n" + frame + "\n{\"end\": 5}\n", "holds 1"},
      {"other version", R"({"recording": "dogwork", "version": 3, "seed": 7, "screen": [450, 800]})" "\n{\"end\": 0}\n",
       "version 3"},
      {"version 1 frame without dt",
       R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [450, 800]})" "\n" + frame + "\n{\"d\": true}\n{\"end\": 2}\n",
       "\"dt\""},
      {"first frame without dt", header2 + "\n{\"d\": true}\n{\"end\": 1}\n", "\"dt\""},
      {"hash not hex", header2 + "\n{\"dt\": 0.02, \"x\": \"12345g78\"}\n{\"end\": 1}\n", "\"x\""},
      {"background", header2 + "\n" + frame + "\n" + R"({"d": true, "k": ["P"], "b": true, "x": "00c0ffee"})" + "\n{\"end\": 2}\n", ""},
      {"background not true", header2 + "\n{\"dt\": 0.02, \"b\": 1}\n{\"end\": 1}\n", "\"b\""},
      {"hash too short", header2 + "\n{\"dt\": 0.02, \"x\": \"1234\"}\n{\"end\": 1}\n", "\"x\""},
      {"not a recording", "{\"at\": 0.5, \"tap\": [1, 2]}\n", "not a dogwork recording"},
      {"empty", "", "empty"},
      {"bad frame", header + "\n{\"dt\": -1}\n{\"end\": 1}\n", "\"dt\""},
      {"garbage", header + "\n\x01\x02\n", "not valid JSON"},
      // Numbers out of their field's range are refused, never wrapped or clamped.
      {"screen past 32 bits", withHeader(R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [4294967297, 1]})", "{\"end\": 0}\n"),
       "\"screen\" must be"},
      {"level past 32 bits", withHeader(headerWith(R"("level": 4294967298)"), "{\"end\": 0}\n"), "\"level\""},
      {"seed past 32 bits", withHeader(R"({"recording": "dogwork", "version": 1, "seed": 4294967296, "screen": [450, 800]})", "{\"end\": 0}\n"),
       "seed"},
      {"version past 32 bits", withHeader(R"({"recording": "dogwork", "version": 4294967297, "seed": 1, "screen": [450, 800]})", "{\"end\": 0}\n"),
       "version"},
      {"store value past 32 bits", withHeader(headerWith(R"("store": {"K9": 4294967301})"), "{\"end\": 0}\n"), "store key \"K9\""},
      {"frame screen of 0", header + "\n{\"dt\": 0.01, \"s\": [0, 800]}\n{\"end\": 1}\n", "\"s\" must be"},
      {"frame time 1e39", header + "\n{\"dt\": 1e39}\n{\"end\": 1}\n", "\"dt\""},
      {"pointer 1e39", header + "\n{\"dt\": 0.01, \"p\": [1e39, 0]}\n{\"end\": 1}\n", "\"p\""},
      {"number beyond a double", header + "\n{\"dt\": 1e9999}\n{\"end\": 1}\n", "not valid JSON"},
      {"deep end line", header + "\n{\"end\": " + std::string(200000, '[') + "}\n", "nested deeper than"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto rec = Recording::parse(c.text, "r.jsonl", error);
    // An empty reason marks a row that must be accepted, including the cut ones, whose text is in
    // early instead.
    if (*c.reason == 0) {
      // ASSERT, not EXPECT, because the lines below dereference the result and index its second
      // frame.
      ASSERT_TRUE(rec.has_value()) << c.name << ": " << error;
      ASSERT_EQ(rec->frames.size(), 2u) << c.name;
      EXPECT_EQ(rec->header.level, 2);
      EXPECT_EQ(rec->header.store, (std::vector<std::pair<std::string, int>>{{"LevelNum", 2}}));
      // A frame keeps what the frames before it set, and its own keys pressed only.
      EXPECT_EQ(rec->frames[1].pointer, Vec2(10, 20));
      EXPECT_TRUE(rec->frames[1].down);
      // Pressed keys belong to one frame only, unlike the pointer and the frame time, which carry
      // over.
      EXPECT_EQ(rec->frames[1].pressed, std::set<std::string>{"P"});
      EXPECT_TRUE(rec->frames[0].pressed.empty());
      EXPECT_FALSE(rec->frames[0].background);
      // Only the row with this exact name sets "b", so renaming it in the table breaks this check.
      // The std::string makes it a comparison of text, not of pointers.
      EXPECT_EQ(rec->frames[1].background, std::string(c.name) == "background");
      if (rec->header.version == 2) {
        // The second line of the version 2 rows has no dt and so repeats the 0.0333 of the first.
        EXPECT_FLOAT_EQ(rec->frames[1].dt, 0.0333f);
        // A frame without "x" has no hash at all, which is different from a hash of zero.
        EXPECT_FALSE(rec->frames[0].stateHash.has_value());
        EXPECT_EQ(rec->frames[1].stateHash, 0x00c0ffeeu);
      }
      EXPECT_NE(rec->endedEarly.find(c.early), std::string::npos) << c.name << ": " << rec->endedEarly;
      // Needed next to the search above, because searching for an empty string succeeds in any
      // text: a row that gives no early reason must have none reported.
      EXPECT_EQ(rec->endedEarly.empty(), *c.early == 0) << c.name << ": " << rec->endedEarly;
      continue;
    }
    EXPECT_FALSE(rec.has_value()) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    // rfind with position 0 tests for a prefix, so the message has to begin with the file name and
    // a colon.
    EXPECT_EQ(error.rfind("r.jsonl:", 0), 0u) << c.name << ": " << error;
    // Matters most for the row with 200000 brackets, whose text must not end up in the message.
    EXPECT_LT(error.size(), 300u) << c.name << ": a message quotes a short prefix of a bad value only";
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
  // lines[0] is the header, so lines[40] is frame 40 counted from 1. More than 41 lines means that
  // at least one line follows it.
  ASSERT_GT(lines.size(), 41u);
  auto frame40 = nlohmann::json::parse(lines[40]);
  ASSERT_TRUE(frame40.contains("x"));
  // Picks a hash that is sure to differ from the recorded one, even if that one is all zeros.
  const std::string changed = frame40["x"] == "00000000" ? "00000001" : "00000000";
  frame40["x"] = changed;
  lines[40] = frame40.dump();
  {
    // The inner scope closes the file, so its content is on disk before the replay process opens
    // it.
    std::ofstream out(run.dir() / "changed.jsonl");
    for (const auto& l : lines) out << l << "\n";
  }
  // The untouched recording runs first as a control and must exit with 0. Only the changed hash
  // may lead to exit code 4, which shows that the edit alone causes the stop.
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

// Keys held across many frames: a recording of a few hundred kilobytes must not grow the replay by
// a copy of the held keys per frame (it once took gigabytes).
TEST(SessionRecording, KeysHeldAcrossFramesCostMemoryOnceNotPerFrame) {
  std::string held = "[";
  for (int i = 0; i < 500; ++i) held += (i ? ",\"K" : "\"K") + std::to_string(i) + "\"";
  held += "]";
  std::string text = R"({"recording": "dogwork", "version": 1, "seed": 7, "screen": [450, 800]})" "\n";
  // Only this first frame lists the held keys; the later ones inherit them. Copying 500 keys into
  // each of 20000 frames would make ten million strings.
  text += "{\"dt\": 0.01, \"h\": " + held + "}\n";
  const int frames = 20000;
  // Starts at 1 because the first frame is already written, which keeps the total equal to the
  // number in the end line.
  for (int i = 1; i < frames; ++i) text += "{\"dt\": 0.01}\n";
  text += "{\"end\": " + std::to_string(frames) + "}\n";
  std::string error;
  const auto rec = Recording::parse(text, "held.jsonl", error);
  ASSERT_TRUE(rec.has_value()) << error;
  ASSERT_EQ(rec->frames.size(), static_cast<std::size_t>(frames));
  EXPECT_EQ(rec->frames.back().held->size(), 500u);
  // Compares addresses, not contents: the first and last frame must share one set. Equal copies
  // would pass the size check above but fail here.
  EXPECT_EQ(rec->frames.back().held.get(), rec->frames.front().held.get()) << "every frame holds its own copy of the keys";
}

TEST(SessionRecording, TheProgramRefusesADamagedRecordingAndPlaysACutOneToItsLastFrame) {
  struct Case {
    const char* text;
    int exitCode;
    const char* says;
  };
  // An unknown version is refused with exit code 2, while a cut recording still counts as success:
  // the torn third frame is dropped and two frames of 0.02 s make the 0.040 s in the message.
  const Case cases[] = {
      {"{\"recording\": \"dogwork\", \"version\": 9, \"seed\": 1, \"screen\": [450, 800]}\n{\"end\": 0}\n", 2, "cannot replay: "},
      {"{\"recording\": \"dogwork\", \"version\": 1, \"seed\": 1, \"screen\": [450, 800]}\n{\"dt\": 0.02}\n{\"dt\": 0.02}\n{\"dt\": 0.0",
       0, "replayed 2 frames (0.040 s of game time); the recording ended early"},
  };
  for (const Case& c : cases) {
    GameRun run("rec-refused");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(run.dir() / "bad.jsonl") << c.text;
    EXPECT_EQ(sh(GameRun::binary() + " run --headless --replay '" + (run.dir() / "bad.jsonl").string() + "' --data-dir '" +
                 run.dir().string() + "' > '" + (run.dir() / "out.txt").string() + "' 2>&1"),
              c.exitCode);
    EXPECT_NE(read(run.dir() / "out.txt").find(c.says), std::string::npos) << read(run.dir() / "out.txt");
  }
}

}  // namespace
}  // namespace dw
