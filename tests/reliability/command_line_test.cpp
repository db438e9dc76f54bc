// Bad command lines and broken assets: every flag with a missing, malformed or out-of-range value
// is refused with exit 2 and a message naming the flag; a missing assets folder and a level that
// lacks an object its controller needs end cleanly, never in a crash.
#include <gtest/gtest.h>


#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

// Runs the real program on bad command lines and broken assets and judges it by exit code and
// captured output. The first test walks a table of cases, swaps placeholders for files in one
// temporary folder and hands each line to runProgram. The other two each break the assets in one
// way: a folder without templates, and a copy of the real assets with one object of the first
// level renamed. Code 2 stands for a refused start, 5 for a scene dump that cannot be written and
// 0 for a game that carries on.
struct Case {
  std::vector<std::string> args;  // after "dogwork"; DATA stands for a fresh data folder
  int exitCode;
  const char* says;  // a regular expression the output must contain
};

// Most lines start from a working "run --headless --seconds 1" and add one bad thing, so the
// refusal comes from the flag under test. Patterns with "|" accept either flag of a conflicting
// pair, since either may be the one reported.
TEST(BadCommandLines, EveryFlagRefusesMissingMalformedAndOutOfRangeValues) {
  // Several values sit just past a type's range: 1e999 overflows a double, 99999999999 an int, and
  // the seed 4294967296 is 2^32, one more than 32 unsigned bits hold. Near the end, 0 seconds with
  // a step of 0.3333 still reports 0.333 s, so one whole step is played even then.
  const std::vector<Case> cases{
      {{"run", "--seconds", "1"}, 2, "needs --headless"},
      {{"run", "--headless"}, 2, "--seconds T or --until-active"},
      {{"run", "--headless", "--seconds"}, 2, "--seconds"},
      {{"run", "--headless", "--seconds", "soon"}, 2, "--seconds"},
      {{"run", "--headless", "--seconds", "-1"}, 2, "--seconds"},
      {{"run", "--headless", "--seconds", "nan"}, 2, "--seconds: must be a finite number"},
      {{"run", "--headless", "--seconds", "inf"}, 2, "--seconds"},
      {{"run", "--headless", "--seconds", "1e999"}, 2, "--seconds"},
      {{"run", "--headless", "--seconds", "1", "--dt"}, 2, "--dt"},
      {{"run", "--headless", "--seconds", "1", "--dt", "0"}, 2, "--dt"},
      {{"run", "--headless", "--seconds", "1", "--dt", "1"}, 2, "--dt"},
      {{"run", "--headless", "--seconds", "1", "--dt", "nan"}, 2, "--dt"},
      {{"run", "--headless", "--seconds", "1", "--dt", "fast"}, 2, "--dt"},
      {{"run", "--headless", "--seconds", "1", "--timeout", "0"}, 2, "--timeout"},
      {{"run", "--headless", "--seconds", "1", "--timeout", "nan"}, 2, "--timeout"},
      {{"run", "--headless", "--seconds", "1", "--timeout", "-5"}, 2, "--timeout"},
      {{"run", "--headless", "--seconds", "1", "--level"}, 2, "--level"},
      {{"run", "--headless", "--seconds", "1", "--level", "two"}, 2, "--level"},
      {{"run", "--headless", "--seconds", "1", "--level", "99999999999"}, 2, "--level"},
      {{"run", "--headless", "--seconds", "1", "--seed", "-1"}, 2, "--seed"},
      {{"run", "--headless", "--seconds", "1", "--seed", "4294967296"}, 2, "--seed"},
      {{"run", "--headless", "--seconds", "1", "--monkey", "wild"}, 2, "--monkey"},
      {{"run", "--headless", "--seconds", "1", "--monkey", "-1"}, 2, "--monkey"},
      {{"run", "--headless", "--seconds", "1", "--monkey", "1", "--script", "SCRIPT"}, 2, "--monkey|--script"},
      {{"run", "--headless", "--seconds", "1", "--screen", "0x0"}, 2, "--screen"},
      {{"run", "--headless", "--seconds", "1", "--screen", "1080"}, 2, "--screen"},
      {{"run", "--headless", "--seconds", "1", "--screen", "99999x10"}, 2, "--screen"},
      {{"run", "--headless", "--seconds", "1", "--screen", "1080x1920x3"}, 2, "--screen"},
      {{"run", "--headless", "--seconds", "1", "--script", "/no/such/script.jsonl"}, 2, "--script"},
      {{"run", "--headless", "--until-active", ""}, 2, "--until-active"},
      {{"run", "--headless", "--seconds", "1", "--dump-scene", "/no/such/folder/dump.json"}, 5, "scene dump"},
      {{"run", "--headless", "--seconds", "1", "--assets", "/no/such/assets"}, 2, "--assets"},
      {{"run", "--headless", "--seconds", "1", "--data-dir"}, 2, "--data-dir"},
      {{"run", "--headless", "--seconds", "1", "--no-such-flag"}, 2, "no-such-flag"},
      {{"prefs", "--data-dir"}, 2, "--data-dir"},
      {{"check-assets", "--assets", "/no/such/assets"}, 2, "--assets"},
      {{"shot", "--at", "1"}, 2, "--out"},
      {{"shot", "--out", "x.png", "--at", "nan"}, 2, "--at"},
      {{"no-such-mode"}, 2, "no-such-mode"},
      // Flags a controller or a recording decides are refused beside them.
      {{"run", "--headless", "--control", "stdio", "--seconds", "1"}, 2, "--control excludes --seconds|--seconds excludes --control"},
      {{"run", "--headless", "--control", "stdio", "--script", "SCRIPT"}, 2, "excludes"},
      {{"run", "--headless", "--control", "stdio", "--monkey", "1"}, 2, "excludes"},
      {{"run", "--headless", "--replay", "RECORDING", "--seconds", "1"}, 2, "--replay excludes --seconds|--seconds excludes --replay"},
      {{"run", "--headless", "--replay", "RECORDING", "--level", "3"}, 2, "excludes"},
      {{"run", "--headless", "--replay", "RECORDING", "--screen", "450x800"}, 2, "excludes"},
      {{"run", "--headless", "--replay", "RECORDING", "--script", "SCRIPT"}, 2, "excludes"},
      {{"run", "--headless", "--replay", "RECORDING", "--monkey", "1"}, 2, "excludes"},
      {{"run", "--headless", "--replay", "RECORDING", "--control", "stdio"}, 2, "excludes"},
      // In range, though unusual: the game copes.
      {{"run", "--headless", "--seconds", "0.2", "--level", "-5"}, 0, "ran 0.200 s"},
      {{"run", "--headless", "--seconds", "0", "--dt", "0.3333"}, 0, "ran 0.333 s"},
      {{"run", "--headless", "--seconds", "0.2", "--screen", "1x1", "--monkey", "4294967295"}, 0, "ran 0.200 s"},
  };
  TempDir dir("cli");
  // The script and the recording are both well formed, so an "excludes" case is refused for the
  // combination of flags and not for a bad file.
  std::ofstream(dir / "script.jsonl") << "{\"at\": 0.1, \"tap\": [1, 1]}\n";
  // The line break stands in an ordinary literal after the raw one, because a raw string would
  // keep the backslash and the n as two characters. The recording holds a header and an end after
  // 0 frames.
  std::ofstream(dir / "recording.jsonl") << R"({"recording": "dogwork", "version": 2, "seed": 1, "screen": [450, 800]})" "\n{\"end\": 0}\n";
  for (const Case& c : cases) {
    // The table is const and placeholders are replaced in place, so each case works on a copy.
    std::vector<std::string> args = c.args;
    std::string shown;
    for (std::string& a : args) {
      // Collected before the replacement, so a failure prints the line as the table has it, with
      // SCRIPT and not a temporary path.
      shown += " " + a;
      if (a == "SCRIPT") a = (dir / "script.jsonl").string();
      if (a == "RECORDING") a = (dir / "recording.jsonl").string();
    }
    if (args[0] == "run") {
      // Keeps the runs away from the player's own data folder. The pair goes right after "run"
      // because at the end it would follow a flag whose value is missing on purpose: "--seconds"
      // would then take "--data-dir" as its value.
      args.insert(args.begin() + 1, {"--data-dir", (dir / "data").string()});
    }
    std::string output;
    const int code = runProgram(args, dir / "out.txt", &output);
    // Not fatal, so one wrong answer does not hide the cases after it.
    EXPECT_EQ(code, c.exitCode) << "dogwork" << shown << "\n" << output;
    EXPECT_TRUE(dw::testing::containsMatch(output, c.says)) << "dogwork" << shown << " should say /" << c.says << "/:\n"
                                                                << output;
  }
}

TEST(BrokenAssets, AMissingAssetsFolderIsAClearError) {
  TempDir dir("no-assets");
  // Written as a shell line so that the variable is set for this child alone. The variable names a
  // folder that does not exist, while the flag names one that exists but holds no templates, so
  // the failure comes when the "Main" template is started and not when the flag is checked.
  const std::string command = "DOGWORK_ASSETS_DIR='" + (dir / "nothing").string() + "' '" + binary() +
                              "' run --headless --seconds 1 --data-dir '" + dir.path().string() + "' --assets '" +
                              dir.path().string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only when the child exited normally.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(readText(dir / "out.txt").find("cannot start the \"Main\" template"), std::string::npos) << readText(dir / "out.txt");
}

// Each level's template with one object that its controller refers to taken out: the game says
// which template lacks which object, shows the dog choice instead, and never crashes.
TEST(BrokenAssets, ALevelMissingAnObjectItsControllerNeedsFallsBackToTheDogChoice) {
  TempDir dir("broken-level");
  // A real copy and not links, because the level file is rewritten below and the game's own assets
  // must stay as they are.
  fs::copy(assetsDir(), dir / "assets", fs::copy_options::recursive);
  const fs::path level1 = dir / "assets" / "Level" / "Level1.json";
  std::string text = readText(level1);
  // Rename the girl: the controller's reference to her by name no longer resolves.
  const std::string from = "\"name\": \"Girl_Normal0607 (1)\"";
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << "the first level no longer has its girl; pick another object";
  // Only the name changes and the text stays valid JSON, so the level still parses and the failure
  // comes from looking the object up.
  text.replace(at, from.size(), "\"name\": \"Someone else\"");
  // The unnamed stream is closed at the end of this statement, so the whole file is on disk before
  // the program reads it.
  std::ofstream(level1, std::ios::trunc) << text;

  std::string output;
  const int code = runProgram({"run", "--headless", "--assets", (dir / "assets").string(), "--data-dir",
                               (dir / "data").string(), "--level", "1", "--seconds", "2", "--dump-scene",
                               (dir / "dump.json").string()},
                              dir / "out.txt", &output);
  // A level that cannot be used does not fail the run, so the code stays 0 and only the message
  // and the dump show the fallback.
  EXPECT_EQ(code, 0) << output;
  // The parentheses of the object's name are escaped, since the expected text is a regular
  // expression.
  EXPECT_TRUE(dw::testing::containsMatch(output, "Level/Level1.*Girl_Normal0607 \\(1\\)")) << output;
  EXPECT_NE(readText(dir / "dump.json").find("Level13(Clone)"), std::string::npos) << "the dog choice is shown";
}

}  // namespace
}  // namespace dw::reliability
