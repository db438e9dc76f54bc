// Files the game writes (recordings, pictures, scene dumps, screenshots): a target that is not a
// regular file is refused and left as it was, and a disk that fills up ends the run with exit 5 and
// a message naming the file, leaving nothing partial under the target's name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

std::string shellQuoted(const fs::path& text) { return "'" + text.string() + "'"; }

bool mountNamespaceWorks() {
  static const int works = std::system(::geteuid() == 0 ? "unshare --mount true >/dev/null 2>&1"
                                                         : "unshare --mount --map-root-user true >/dev/null 2>&1");
  return works == 0;
}

TEST(OutputFiles, TargetsThatAreNotRegularFilesAreRefusedAndLeftAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& target, const fs::path& work)> make;
    const char* says;
  };
  const Case cases[] = {
      {"a symbolic link",
       [](const fs::path& t, const fs::path& w) {
         std::ofstream(w / "elsewhere.txt") << "keep me";
         fs::create_symlink(w / "elsewhere.txt", t);
       },
       "it is a symbolic link"},
      {"a link to a device", [](const fs::path& t, const fs::path&) { fs::create_symlink("/dev/null", t); }, "it is a symbolic link"},
      {"a pipe", [](const fs::path& t, const fs::path&) { ::mkfifo(t.c_str(), 0644); }, "it is a pipe"},
      {"a folder", [](const fs::path& t, const fs::path&) { fs::create_directories(t / "inside"); }, "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work(std::string("outputs-") + std::to_string(&c - &cases[0]));
    const fs::path target = work / "dump.json";
    c.make(target, work.path());
    std::ofstream(work / "dump.json.tmp") << "an earlier file of that name";
    const auto before = fs::symlink_status(target).type();
    std::string output;
    const int code = runProgram({"run", "--headless", "--data-dir", (work / "data").string(), "--seconds", "0.1", "--dump-scene",
                                 target.string()},
                                work / "out.txt", &output);
    EXPECT_EQ(code, 5) << output;
    EXPECT_TRUE(dw::testing::containsMatch(output, "cannot write " + target.string() + ": " + c.says)) << output;
    EXPECT_EQ(fs::symlink_status(target).type(), before) << "the target was replaced";
    EXPECT_EQ(readText(work / "dump.json.tmp"), "an earlier file of that name");
    if (fs::exists(work / "elsewhere.txt")) {
      EXPECT_EQ(readText(work / "elsewhere.txt"), "keep me");
    }
  }
}

// Each writer on a small memory disk that is full: the run says which file it could not write,
// exits 5, and leaves neither the target nor a temporary file behind.
TEST(OutputFiles, AFullDiskEndsTheRunNonZeroAndLeavesNoPartialFile) {
  if (!mountNamespaceWorks()) GTEST_SKIP() << "no private mounts here";
  struct Case {
    const char* name;
    std::vector<std::string> args;  // FULL: the full disk's folder
    const char* says;
  };
  const std::vector<Case> cases{
      {"--record", {"run", "--headless", "--level", "1", "--seconds", "1", "--record", "FULL/session.jsonl"}, "cannot write FULL/session.jsonl"},
      {"--dump-scene", {"run", "--headless", "--level", "1", "--seconds", "0.5", "--dump-scene", "FULL/dump.json"}, "cannot write FULL/dump.json"},
      {"shot --out", {"shot", "--level", "1", "--at", "0.2", "--screen", "90x160", "--out", "FULL/shot.png"}, "cannot write FULL/shot.png"},
      {"the screenshot tool",
       // P pauses the game on the frame it saves: the shot is taken in that frame.
       {"shot", "--scene", "dev/Playground", "--script", "SCRIPT", "--at", "0.2", "--screen", "90x160", "--out", "WORK/whole.png",
        "--data-dir", "FULL/data"},
       "cannot write FULL/data/90x160_[^:]*\\.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir work(std::string("full-") + std::to_string(&c - &cases[0]));
    const fs::path full = work / "full";
    fs::create_directories(full);
    std::ofstream(work / "p.jsonl") << "{\"at\": 0.2, \"key\": \"P\"}\n";
    std::string play = shellQuoted(binary());
    for (std::string a : c.args) {
      a = dw::testing::replaceMatches(a, "^FULL", full.string());
      a = dw::testing::replaceMatches(a, "^WORK", work.path().string());
      if (a == "SCRIPT") a = (work / "p.jsonl").string();
      play += " " + shellQuoted(a);
    }
    if (c.args[0] == "run") play += " --data-dir " + shellQuoted((work / "data").string());
    // The data folder of the screenshot case lives on the full disk: made before it fills.
    const std::string script = "mount -t tmpfs -o size=256k tmpfs " + shellQuoted(full) + " && mkdir -p " + shellQuoted(full / "data") +
                               " && (cat /dev/zero > " + shellQuoted(full / "filler") + " 2>/dev/null; true) && " + play + " > " +
                               shellQuoted(work / "run.txt") + " 2>&1; echo $? > " + shellQuoted(work / "code.txt") + "; ls -AR " +
                               shellQuoted(full) + " > " + shellQuoted(work / "listing.txt");
    const std::string command = std::string(::geteuid() == 0 ? "unshare --mount" : "unshare --mount --map-root-user") +
                                " sh -c " + shellQuoted(script);
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string output = readText(work / "run.txt");
    EXPECT_EQ(readText(work / "code.txt"), "5\n") << output;
    const std::string says = dw::testing::replaceMatches(c.says, "FULL", full.string());
    EXPECT_TRUE(dw::testing::containsMatch(output, says)) << "expected /" << says << "/ in\n" << output;
    EXPECT_EQ(output.find("dogwork: wrote"), std::string::npos) << "a picture it did not write is reported as written";
    // Only the filler and what the game keeps in its data folder (store, logs) are left.
    for (const std::string& line : splitLines(readText(work / "listing.txt"))) {
      const bool log = line == "analytics.jsonl" || line == "sound_log.jsonl";  // appended, line by line
      EXPECT_FALSE(!log && dw::testing::containsMatch(line, R"(\.(png|jsonl?)$|^\..*\.[A-Za-z0-9]{6}$)"))
          << "left on the full disk: " << line;
    }
  }
}

}  // namespace
}  // namespace dw::reliability
