// The dogwork program's command line, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/files.h"
#include "engine/render/bitmap.h"
#include "engine/render/colour_vision.h"
#include "engine/storage/progress_store.h"
#include "tests/dogwork_program.h"
#include "tests/engine/platform/temp_folder.h"

namespace dw {
namespace {

namespace fs = std::filesystem;
using dw::testing::readFile;
using dw::testing::TempFolder;
using dw::testing::writeFile;

// The -1 matches no exit code the tests expect, so an outcome that was never filled in cannot
// pass.
struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Each test gets its own asset, data and scratch folders, and SetUp writes a small scene into the
// assets. Tests then start the program as a child process and judge it by its exit code, its
// output and the files it leaves.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = dw::testing::dogworkProgram();
    // A scene of engine types only, so the program itself can run it.
    writeFile(assets_ / "Main.json",
              R"({"name": "Main", "children": [
                   {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                   {"name": "Lamp", "position": [1, 2, 3]},
                   {"name": "Hidden", "active": false}]})");
  }

  // The command goes through the shell, so paths are wrapped in single quotes. Standard error is
  // redirected after standard output so that both land in the same file, and input comes from
  // /dev/null so the program cannot wait for a terminal. Every call overwrites output.txt, which
  // is why its text is returned with the outcome.
  Outcome run(const std::string& arguments) {
    const fs::path out = scratch_ / "output.txt";
    const std::string command = "'" + binary_ + "' " + arguments + " > '" + out.string() + "' 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit; anything else is reported as -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out)};
  }
  // Leaves out the end condition, so callers must add --seconds or --until-active.
  std::string runArgs() const {
    return "run --headless --assets '" + assets_.path().string() + "' --data-dir '" + data_.path().string() + "'";
  }

  std::string binary_;
  TempFolder assets_, data_, scratch_;
};

TEST_F(CommandLineTest, BadInvocationsExitWith2AndSayWhatIsWrong) {
  writeFile(scratch_ / "bad.jsonl", "{\"at\": 0, \"key\": \"P\"}\n\n{\"at\": 1, \"tap\": [1]}\n");
  struct Case {
    std::string arguments;
    std::string message;  // part of the output
  };
  // The cases built on runArgs() that test another option also pass --seconds 1, because a run
  // without an end condition is refused by itself and would hide the fault under test.
  const std::vector<Case> cases = {
      {"--bogus", "--bogus"},
      {"fly", "fly"},
      {"--window 450", "WIDTHxHEIGHT"},
      {"--window 0x800", "WIDTHxHEIGHT"},
      {"--window", "--window"},
      {runArgs() + " --seconds 1 --dt 0", "--dt"},
      {runArgs() + " --seconds 1 --dt abc", "--dt"},
      {runArgs() + " --seconds 1 --screen 10by20", "WIDTHxHEIGHT"},
      {runArgs() + " --seconds 1 --seed -3", "--seed"},
      {runArgs() + " --seconds -1", "--seconds"},
      {runArgs() + " --seconds 1 --timeout 0", "--timeout"},
      {runArgs() + " --seconds 1 --script /no/such/script.jsonl", "/no/such/script.jsonl"},
      {runArgs() + " --seconds 1 --script '" + (scratch_ / "bad.jsonl").string() + "'", "bad.jsonl:3: \"tap\" target"},
      {runArgs(), "needs --seconds T or --until-active NAME"},
      {"run --seconds 1", "needs --headless"},
      {"run --headless --seconds 1 --assets /no/such/folder", "/no/such/folder"},
      {"check-assets --assets /no/such/folder", "/no/such/folder"},
      {"run --headless --seconds 1 --until-active", "--until-active"},
      {runArgs() + " --seconds 1 --stats /no/such/folder/stats.csv", "/no/such/folder/stats.csv"},
      {"autoplay --level 1 --window 3x", "WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = run(c.arguments);
    // Code 2 stands for a bad invocation, apart from 1 for asset problems and 3 for a timeout.
    EXPECT_EQ(o.exitCode, 2) << o.output;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
  }
}

TEST_F(CommandLineTest, HelpExitsWith0) {
  const Outcome o = run("run --help");
  EXPECT_EQ(o.exitCode, 0);
  // Finding an option of the run command shows that its own options are described, not just that
  // some text was printed.
  EXPECT_NE(o.output.find("--until-active"), std::string::npos);
}

TEST_F(CommandLineTest, RunEndsAsAskedAndWritesTheDump) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
    int frames;
  };
  // Without --dt a frame lasts 1/60 s, so 0.5 s takes 30 frames, while --dt 0.1 takes 5. Lamp is
  // active from the start and is found on frame 1, at 0.017 s. Hidden starts inactive and nothing
  // in the scene activates it, so that run ends by timeout with code 3. In the last case the
  // timeout of 1 s comes before the 2 s asked for, after 60 frames.
  const std::vector<Case> cases = {
      {"--seconds 0.5", 0, "ran 0.500 s of game time (30 frames)", 30},
      {"--seconds 0.5 --dt 0.1", 0, "(5 frames)", 5},
      {"--until-active Lamp --timeout 1", 0, "\"Lamp\" is active at 0.017 s (frame 1)", 1},
      {"--until-active Main/Lamp --timeout 1", 0, "(frame 1)", 1},
      {"--until-active Hidden --timeout 0.5", 3, "timeout: 0.5 s of run time passed (frame 30", 30},
      {"--seconds 2 --timeout 1", 3, "timeout", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path dump = scratch_ / "dump.json";
    // Removes the previous case's dump, which could otherwise pass for this one's.
    fs::remove(dump);
    const Outcome o = run(runArgs() + " " + c.arguments + " --dump-scene '" + dump.string() + "'");
    EXPECT_EQ(o.exitCode, c.exitCode) << o.output;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    // With exceptions turned off, unreadable text gives a discarded value, which the next line
    // reports as a failure. The dump is expected after a timeout as well.
    const auto json = nlohmann::json::parse(readFile(dump), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << "no dump";
    EXPECT_EQ(json["frame"], c.frames);
    EXPECT_EQ(json["objects"][0]["path"], "Main");  // the main scene keeps its name
  }
}

TEST_F(CommandLineTest, ShotStepsLikeRun) {
  // A picture of a script's moment must show the state a run reaches: same default frame time.
  struct Case {
    std::string arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"--at 0.5", "ran 0.500 s of game time (30 frames)"},
      {"--at 0.5 --dt 0.1", "(5 frames)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path png = scratch_ / "shot.png";
    // The shot command takes its moment from --at, where run uses --seconds, but must report the
    // same frame counts.
    const Outcome o = run("shot --assets '" + assets_.path().string() + "' --data-dir '" + data_.path().string() +
                          "' --screen 64x64 " + c.arguments + " --out '" + png.string() + "'");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    EXPECT_TRUE(fs::exists(png));
  }
}

TEST_F(CommandLineTest, ShotVisionSavesThePictureAsAColourBlindPlayerSeesIt) {
  // Replaces the fixture's scene with a lone camera on a red background, so the picture is one
  // flat colour and its centre pixel can stand for all of it.
  writeFile(assets_ / "Main.json",
            R"({"name": "Main", "children": [{"name": "Main Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera", "background": "#ff0000"}]}]})");
  const fs::path png = scratch_ / "vision.png";
  const std::string shot = "shot --assets '" + assets_.path().string() + "' --data-dir '" + data_.path().string() +
                           "' --screen 32x32 --at 0.1 --out '" + png.string() + "'";
  ASSERT_EQ(run(shot).exitCode, 0);
  const Color plain = Bitmap::load(png).at(16, 16);
  EXPECT_GT(plain.r, plain.g + 0.5f);  // a red picture to begin with
  // The expected colour is computed from the plain shot's pixel with simulateColourVision, then
  // compared with the same pixel of a shot the program took with --vision.
  for (ColourVision vision : {ColourVision::Deuteranopia, ColourVision::Protanopia}) {
    const char* name = vision == ColourVision::Protanopia ? "protanopia" : "deuteranopia";
    SCOPED_TRACE(name);
    const Outcome o = run(shot + " --vision " + name);
    ASSERT_EQ(o.exitCode, 0) << o.output;
    const Bitmap picture = Bitmap::load(png);
    ASSERT_EQ(picture.width, 32);
    const Color seen = simulateColourVision(vision, plain), got = picture.at(16, 16);
    // Two steps of an 8-bit channel leave room for rounding in both the plain and the simulated
    // picture.
    EXPECT_NEAR(got.r, seen.r, 2.0f / 255);
    EXPECT_NEAR(got.g, seen.g, 2.0f / 255);
    EXPECT_NEAR(got.b, seen.b, 2.0f / 255);
  }
  // A vision name the program does not offer is refused like any other bad argument.
  const Outcome bad = run(shot + " --vision tritanopia");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--vision"), std::string::npos) << bad.output;
}

TEST_F(CommandLineTest, ScreenSizeReachesTheGame) {
  // Object targets use the main camera's view of the screen: a tap on Lamp resolves on any size,
  // and a pixel target beyond the screen is clamped rather than refused.
  writeFile(scratch_ / "s.jsonl", "{\"at\": 0, \"tap\": \"Lamp\"}\n{\"at\": 0.1, \"tap\": [5000, 5000]}\n");
  // A run of 0.2 s is long enough to reach both script entries, at 0 and 0.1 s.
  const Outcome o = run(runArgs() + " --screen 400x300 --seconds 0.2 --script '" + (scratch_ / "s.jsonl").string() + "'");
  EXPECT_EQ(o.exitCode, 0) << o.output;
}

TEST_F(CommandLineTest, LevelIsStoredAndPrefsPrintsTheStoreSortedByKey) {
  {
    // The override makes this process write into the folder the program will read. It is cleared
    // again afterwards, and the block ends the store's lifetime before the program starts.
    files().setDataDirOverride(data_.path());
    ProgressStore store(files());
    store.setInt("alpha", 1);
    store.setInt("Zeta", -5);
    files().setDataDirOverride({});
  }
  ASSERT_EQ(run(runArgs() + " --level 3 --seconds 0.1").exitCode, 0);
  const Outcome o = run("prefs --data-dir '" + data_.path().string() + "'");
  EXPECT_EQ(o.exitCode, 0);
  // The order is by character code, so capitals come before small letters: L, Z, then a. LevelNum
  // comes from the --level 3 run, which must also leave the two seeded keys in place.
  EXPECT_EQ(o.output, "LevelNum=3\nZeta=-5\nalpha=1\n");
}

TEST_F(CommandLineTest, SameSeedGivesTheSameDump) {
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path dump = scratch_ / ("dump" + std::to_string(i) + ".json");
    ASSERT_EQ(run(runArgs() + " --seed 9 --seconds 0.3 --dump-scene '" + dump.string() + "'").exitCode, 0);
    dumps[i] = readFile(dump);
  }
  // Two empty dumps would compare equal, so the first must be shown to hold something.
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(CommandLineTest, CheckAssetsListsEveryProblemAndExitsWith1) {
  // The untouched scene passes first, so the problems found later come from the two files added
  // below.
  EXPECT_EQ(run("check-assets --assets '" + assets_.path().string() + "'").exitCode, 0);

  // One file is cut off in the middle of its JSON; the other parses but names an unknown component
  // type. Both must appear in a single run, so the check has to go on after the first problem, and
  // the second message must point to the component inside the file.
  writeFile(assets_ / "Broken.json", "{\"children\": [");
  writeFile(assets_ / "Level/Odd.json", R"({"components": [{"type": "NoSuchType"}]})");
  const Outcome o = run("check-assets --assets '" + assets_.path().string() + "'");
  EXPECT_EQ(o.exitCode, 1) << o.output;
  EXPECT_NE(o.output.find("Broken.json: "), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("Level/Odd.json: /components/0"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("2 problems"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace dw
