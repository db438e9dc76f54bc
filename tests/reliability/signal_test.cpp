// Signals: SIGINT or SIGTERM ends a headless run at the end of its frame, with its recording
// finished (it replays), its scene dump written and the exit code 128 + the signal; a controller
// that goes away (SIGPIPE on the game's next state line) ends the run cleanly too.
#include <gtest/gtest.h>


#include "tests/reliability/reliability_support.h"

namespace dw::reliability {
namespace {

// Waits until the file holds at least `lines` lines (the run is under way), at most ten seconds.
bool waitForLines(const fs::path& file, std::size_t lines) {
  for (int i = 0; i < 2000; ++i) {
    if (splitLines(readText(file)).size() >= lines) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Signals, SigintAndSigtermEndTheRunAtAFrameWithItsFilesFinished) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    TempDir work(std::string("signal-") + std::to_string(signal));
    const fs::path recording = work / "session.jsonl", dump = work / "dump.json";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open((work / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      const std::string b = binary(), data = (work / "data").string(), rec = recording.string(), d = dump.string();
      ::execl(b.c_str(), b.c_str(), "run", "--headless", "--level", "1", "--seconds", "600", "--data-dir", data.c_str(), "--record",
              rec.c_str(), "--dump-scene", d.c_str(), nullptr);
      ::_exit(127);
    }
    ASSERT_TRUE(waitForLines(recording, 30)) << readText(work / "out.txt");
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string output = readText(work / "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << output;
    EXPECT_TRUE(dw::testing::containsMatch(output, "stopped by SIG(INT|TERM) at the end of frame \\d+")) << output;
    EXPECT_TRUE(fs::is_regular_file(dump)) << output;
    // The recording is whole: it replays to its end without a word about ending early.
    std::string replayed;
    EXPECT_EQ(runProgram({"run", "--headless", "--data-dir", (work / "replay-data").string(), "--replay", recording.string()},
                         work / "replay.txt", &replayed),
              0)
        << replayed;
    EXPECT_EQ(replayed.find("ended early"), std::string::npos) << replayed;
  }
}

TEST(Signals, AControllerThatGoesAwayEndsTheRunCleanly) {
  TempDir work("signal-pipe");
  const fs::path recording = work / "session.jsonl", dump = work / "dump.json";
  int toGame[2], fromGame[2];
  ASSERT_EQ(::pipe(toGame), 0);
  ASSERT_EQ(::pipe(fromGame), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toGame[0], 0);
    ::dup2(fromGame[1], 1);
    const int err = ::open((work / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    ::close(toGame[1]);
    ::close(fromGame[0]);
    const std::string b = binary(), data = (work / "data").string(), rec = recording.string(), d = dump.string();
    ::execl(b.c_str(), b.c_str(), "run", "--headless", "--control", "stdio", "--level", "1", "--data-dir", data.c_str(), "--record",
            rec.c_str(), "--dump-scene", d.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(toGame[0]);
  ::close(fromGame[1]);
  // Read the first state line, ask for a frame, then go away before reading the answer.
  char c = 0;
  while (::read(fromGame[0], &c, 1) == 1 && c != '\n') {
  }
  ::close(fromGame[0]);
  const std::string line = "{\"advance\": 10}\n";
  ASSERT_EQ(::write(toGame[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(toGame[1]);
  const std::string err = readText(work / "err.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_TRUE(fs::is_regular_file(dump)) << err;
  const std::vector<std::string> lines = splitLines(readText(recording));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "{\"end\":11}") << "the recording is finished";
}

}  // namespace
}  // namespace dw::reliability
